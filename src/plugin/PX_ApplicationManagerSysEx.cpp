// The synthesizer's SysEx and controller messages: the frame with its device id and
// checksum, the header test and the global setup.

#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "plugin/lumoSynth.h"
#include "plugin/PX_ApplicationManager.h"

#include "core/programs/PX_SettingsState.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"

namespace
{
    // Used as the loop bound in prepareHardware, which counts the ids from 0 to 16.
    constexpr int numDeviceIds = 17; // ids 1 to 16 and "Omni"
}

//==============================================================================
juce::MemoryBlock PX_ApplicationManager::bodyFromHex (const juce::String& hex)
{
    juce::MemoryBlock body;
    body.loadFromHexString (hex);
    return body;
}

// Only the low eight bits of the number are kept here. createSysExMessage later masks body bytes
// to seven bits, so -1 becomes 255 in the body and goes out as 127.
juce::MemoryBlock PX_ApplicationManager::bodyFromHex (const juce::String& hex, int appendedByte)
{
    auto body = bodyFromHex (hex);
    const auto b = (juce::uint8) (appendedByte & 0xFF);
    body.append (&b, 1);
    return body;
}

// Builds the frame as maker header, device id, body and optional checksum, working on a copy so
// the caller's body stays unchanged. The framework adds the 0xF0 and 0xF7 bytes at the end, so
// indices in this block are one lower than in the finished message.
juce::MidiMessage PX_ApplicationManager::createSysExMessage (const juce::MemoryBlock& body, int deviceId, bool checksum)
{
    juce::MemoryBlock block;
    // The padding matters because hex text is read in pairs of digits: id 5 must be written as
    // "05", since a lone last digit would yield no byte.
    block.loadFromHexString (juce::String (lumoSynth::gSysEx_MakerHeader) + juce::String::toHexString (deviceId & 0x7F).paddedLeft ('0', 2));

    size_t bodyLength = body.getSize();
    const int generation = processor.getSettings().getSynthType();

    // the older generations take at most one dump's worth of body from an outside caller
    if (generation >= 0 && generation <= 2 && bodyLength > 267)
        bodyLength -= 257;

    // No data byte above 0x7F ever goes out, whatever a damaged program or setting holds:
    // such a byte would end or corrupt the message on the synthesizer's side.
    const auto headerSize = block.getSize();
    block.append (body.getData(), bodyLength);
    for (size_t i = headerSize; i < block.getSize(); ++i)
        block[i] = (char) (block[i] & 0x7F);

    if (checksum)
    {
        // Wrapping at 256 does no harm, because 256 is a multiple of 128 and the low seven bits
        // survive. Bytes 100, 100 and 100 add up to 300, wrap to 44 and give the checksum 44, the
        // same as 300 modulo 128.
        juce::uint8 sum = 0;
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());

        // The sum leaves out the four header bytes and starts with the device id; checkCheckSum
        // must cover the same range.
        for (size_t i = 4; i < block.getSize(); ++i)
            sum = (juce::uint8) (sum + bytes[i]);

        sum &= 0x7F;
        block.append (&sum, 1);
    }

    return juce::MidiMessage::createSysExMessage (block.getData(), (int) block.getSize());
}

// Puts the three bytes in front of the data already in the block, changing the caller's block in
// place. A second call on the same block would add a second head.
void PX_ApplicationManager::createProgramDump (juce::MemoryBlock& block, int type, int bank, int program)
{
    const juce::uint8 head[] = { (juce::uint8) type, (juce::uint8) bank, (juce::uint8) program };
    block.insert (head, sizeof (head), 0);
}

// Takes a channel counted from 0 and limits the result to 1 to 16. Numbers from 128 up stand for
// polyphonic aftertouch, with the note in the remainder: number 200 on channel 2 becomes
// aftertouch for note 72 on MIDI channel 3.
juce::MidiMessage PX_ApplicationManager::createControllerMessage (int number, int channel, int value)
{
    const int midiChannel = juce::jlimit (1, 16, channel + 1);

    if (number >= 128)
        return juce::MidiMessage::aftertouchChange (midiChannel, (number - 128) & 0x7F, value & 0x7F);

    return juce::MidiMessage::controllerEvent (midiChannel, number & 0x7F, value & 0x7F);
}

bool PX_ApplicationManager::isSysExMessageValid (const juce::MidiMessage& message)
{
    // The comparison below reads bytes 1 to 4, so at least five must be there.
    if (message.getRawDataSize() < 5)
        return false;

    const auto* raw = message.getRawData();
    return juce::String::toHexString (raw + 1, 4, 0).equalsIgnoreCase (lumoSynth::gSysEx_MakerHeader);
}

bool PX_ApplicationManager::checkCheckSum (const juce::uint8* data, size_t length)
{
    if (data == nullptr || length < 2)
        return false;

    juce::uint8 sum = 0;

    // Expects the whole message including 0xF0 and 0xF7, so the device id is at index 5 and the
    // checksum is second to last. With ten bytes, indices 5 to 7 are summed and compared with
    // index 8. Adding 2 to the index, rather than subtracting from the unsigned length, avoids an
    // underflow.
    for (size_t i = 5; i + 2 < length; ++i)
        sum = (juce::uint8) (sum + data[i]);

    return (juce::uint8) (sum & 0x7F) == data[length - 2];
}

//==============================================================================
int PX_ApplicationManager::readSettingsDeviceId()
{
    return processor.getSettings().getDeviceId();
}

int PX_ApplicationManager::readDataOutputId()
{
    return processor.getSettings().getDataMidiOutputId();
}

void PX_ApplicationManager::sendToHostAndData (const juce::MidiMessage& message, bool toHost, bool toData)
{
    auto& devices = processor.getMidiDeviceManager();

    if (toHost)
        devices.sendMessageToHost (message);

    // The port id is read anew for each message, so a change made by moveRole applies from the
    // next send.
    if (toData)
        devices.sendMessageToOutDevice (message, readDataOutputId());
}

// Callers add one or more messages and then call startSendJobs once for the whole group.
void PX_ApplicationManager::queueSendJob (const juce::MidiMessage& message)
{
    processor.getSysexDumpManager().addMidiMessageSendJob (message);
}

void PX_ApplicationManager::startSendJobs()
{
    processor.getSysexDumpManager().startMidiMessageSendJobs();
}

//==============================================================================
void PX_ApplicationManager::sendGlobalMidiChannel (int channel)
{
    // Sends the value without storing it in the settings; of these single-parameter senders, only
    // sendDeviceId also updates its setting.
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_GlobalMidiChannel, channel), readSettingsDeviceId(), false));
    startSendJobs();
}

void PX_ApplicationManager::sendDeviceId (int id)
{
    // framed with the id the synthesizer still listens to, carrying the new one
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_DeviceId, id), readSettingsDeviceId(), false));
    startSendJobs();
    // Stored last, since the frame above reads the old id from the settings. Going from 0 to 5
    // sends a frame addressed to 0 that carries 5, and later frames are addressed to 5.
    processor.getSettings().setDeviceId (id);
}

void PX_ApplicationManager::sendPanelDestination (int value)
{
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_PanelDestination, value), readSettingsDeviceId(), false));
    startSendJobs();
}

void PX_ApplicationManager::sendKeyboardLocal (int value)
{
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_KeyboardLocal, value), readSettingsDeviceId(), false));
    startSendJobs();
}

// Brings the synthesizer in line with the stored settings; openDataMidiOutput calls it once the
// port is open. The device id goes first because the messages after it are framed with that id.
void PX_ApplicationManager::prepareHardware (bool toAllDeviceIds)
{
    auto& settings = processor.getSettings();
    const int deviceId = settings.getDeviceId();
    const auto deviceIdBody = bodyFromHex (lumoSynth::gSysExParam_DeviceId, deviceId);

    if (toAllDeviceIds)
    {
        // The body is the same each time and only the address changes, so a synthesizer set to a
        // different id is also told the configured one.
        for (int d = 0; d < numDeviceIds; ++d)
            queueSendJob (createSysExMessage (deviceIdBody, d, false));
    }
    else
    {
        queueSendJob (createSysExMessage (deviceIdBody, deviceId, false));
    }

    // Its startSendJobs call also covers the device id messages queued above.
    sendGlobalMidiChannel (settings.getGlobalMidiChannel());

    // These three are queued without a start of their own; the one inside sendPanelDestination
    // follows them.
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_DumpReceive_Enabled), readSettingsDeviceId(), false));
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_LoPage_Contr), readSettingsDeviceId(), false));
    queueSendJob (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_HiPage_PolyPrs), readSettingsDeviceId(), false));

    sendPanelDestination (settings.getPanelDestination());
    sendKeyboardLocal (settings.getKeybLocal());
}
