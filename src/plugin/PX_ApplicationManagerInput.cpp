// Everything that arrives on a MIDI input: the synthesizer's controllers, polyphonic
// pressure and SysEx parameter messages become value changes, notes are forwarded,
// program changes go to the active list, and received dumps replace programs.

#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

#include "catalogue/PX_HLControls.h"
#include "core/bus/PX_Message.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_Parameter.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_SysexDumpManager.h"
#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    constexpr int programDataSize = 256;
    constexpr int minimumSysExLength = 11; // frame, kind, three bytes, end
    constexpr int numSingleBanks = 8;      // A to H; bank byte 0 is the edit buffers

    // A program dump's payload with its bank and program bytes; false when the dump is too
    // short to hold a whole program. Later generations send longer dumps (524 bytes): only
    // the first 256 data bytes are a program block, the rest is never handed on.
    bool readProgramDump (const juce::MidiMessage& message, juce::MemoryBlock& data, int& bank, int& program)
    {
        const auto* raw = message.getRawData();
        const int length = message.getRawDataSize();

        if (length < minimumSysExLength + programDataSize)
            return false;

        data = juce::MemoryBlock (raw + 9, (size_t) programDataSize);
        bank = raw[7];
        program = raw[8];
        return true;
    }

    // The first selected row; -1 when nothing is selected and no program is active.
    int firstRowOf (const juce::SparseSet<int>& rows)
    {
        return rows.isEmpty() ? -1 : rows[0];
    }

    juce::uint32 packShortMessage (const juce::MidiMessage& message)
    {
        const auto* raw = message.getRawData();
        const int size = message.getRawDataSize();

        juce::uint32 packed = (juce::uint32) size << 24;

        for (int i = 0; i < juce::jmin (3, size); ++i)
            packed |= (juce::uint32) raw[i] << (8 * i);

        return packed;
    }
}

//==============================================================================
void PX_ApplicationManager::handleMidiInputMessages (PX_MidiInput* input, const juce::MidiMessage& original)
{
    auto message = original;
    auto& devices = processor.getMidiDeviceManager();
    auto& settings = processor.getSettings();

    const bool fromHost = input != nullptr && input == devices.getHostInput();
    auto eventType = fromHost ? EventType::hostMidiInput : EventType::dataMidiInput;

    if (input != nullptr && input == devices.getInput (settings.getKeyboardMidiInputId())
        && settings.getAdjustInputMidiChannel() && message.getChannel() > 0)
    {
        const int channel = getEditMode() == editModes::single ? settings.getGlobalMidiChannel() : getMidiChannelOfActiveMultipart();
        message.setChannel (juce::jlimit (0, 15, channel) + 1);
        eventType = EventType::dataMidiInput;
    }

    const auto partOfMessage = [this, &message] {
        return message.getChannel() > 0 ? getOneBasedMultipartOfMidiChannel (message.getChannel() - 1) : 0;
    };

    if (message.isAftertouch())
    {
        handleSpecialAndLookup (input, message, message.getNoteNumber() + 128, message.getAfterTouchValue(),
                                partOfMessage(), 0, eventType);
        return;
    }

    if (message.isController())
    {
        if (message.getControllerNumber() == 0)
        {
            sendActionMessage (this, 0, message.getControllerValue());
            return;
        }

        handleSpecialAndLookup (input, message, message.getControllerNumber(), message.getControllerValue(),
                                partOfMessage(), 0, eventType);
        return;
    }

    if (message.isProgramChange())
    {
        sendActionMessage (this, 1, message.getProgramChangeNumber());
        return;
    }

    if (message.isNoteOnOrOff() || message.isPitchWheel() || message.isChannelPressure())
    {
        if (input == nullptr || input != devices.getKeyboardStateInput())
            keyboardState.processNextMidiEvent (message);

        setParameterValue (PX_Parameter (packShortMessage (message), 0, fromHost ? EventType::hostNote : EventType::inputNote));
        return;
    }

    if (message.isSysEx())
    {
        const int length = message.getRawDataSize();
        const auto* raw = message.getRawData();

        if (length < minimumSysExLength || ! isSysExMessageValid (message))
            return;

        const int kind = raw[6];

        if (kind == 0x70 || kind == 0x71 || kind == 0x72)
        {
            handleSpecialAndLookup (input, message, raw[8], raw[9], raw[7] + 1, kind, eventType);
            return;
        }

        if (kind == 0x10 || kind == 0x11)
        {
            if (! checkCheckSum (raw, (size_t) length))
            {
                settings.addErrorMessage ("A program dump arrived with a wrong checksum and was ignored.");
                return;
            }

            if (length - minimumSysExLength < programDataSize)
            {
                settings.addErrorMessage ("A program dump arrived incomplete (" + juce::String (length - minimumSysExLength)
                                          + " of " + juce::String (programDataSize) + " data bytes) and was ignored.");
                return;
            }

            // A dump from the host arrives here on the host input's hand-off thread, never on
            // the audio thread, which must not wait for the locks a dump takes (manager,
            // program, undo) nor allocate for its undo record.
            if (kind == 0x10)
                handleSingleDump (message);
            else
                handleMultiDump (message);
        }
    }
}

void PX_ApplicationManager::handleSpecialAndLookup (PX_MidiInput* input, const juce::MidiMessage& message, int number,
                                                    int value, int part, int pageByte, EventType eventType)
{
    const bool fromHost = input != nullptr && input == processor.getMidiDeviceManager().getHostInput();

    if (number == 22 && pageByte == 0x72)
    {
        part = 1;
    }
    else if (number == 66)
    {
        part = 1;
        eventType = EventType::globalSetting;
    }
    else if (((number >= 112 && number <= 119) || number == 148) && pageByte == pageCodes::singleParameter && part >= 1)
    {
        pageByte = pageCodes::multiDelRev;

        if (number != 113)
            part = 1;
    }
    else if (number == 123)
    {
        if (pageByte != pageCodes::singleParameter)
            if (auto* editor = root.getActivePluginEditor())
                if (auto* listBox = editor->getPartManagerListBox())
                    listBox->postMessage (new PX_Message (PX_Message::selectRow, value, 1.0f));

        return;
    }
    else if (number == 144 && pageByte == pageCodes::singleParameter)
    {
        const int index = singleTempoVst;
        int offset = 0, maximum = 127;
        double minimum = 0, maxValue = 127;
        double tempo = 0.0;

        if (getControlRange (index, offset, maximum, minimum, maxValue))
            tempo = (double) (value - offset + (int) minimum);

        setTempo (tempo, eventType);
        return;
    }

    const int index = processor.getControls().getVstIndexOfEncodedIndex (
        PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) number, part, pageByte));

    if (index >= 0)
    {
        setParameterValue (PX_Parameter ((juce::uint32) index, value, eventType));
        return;
    }

    if (message.getRawDataSize() <= 3)
        setParameterValue (PX_Parameter (packShortMessage (message), 0, fromHost ? EventType::hostNote : EventType::inputNote));
}

//==============================================================================
PX_Program* PX_ApplicationManager::getTargetSingleProgramFromSysExDump (int bank, int program, int& index, juce::String& name,
                                                                        juce::String& confirmationText, const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (managerLock);

    const int numParts = processor.getNumMultiparts();
    PX_Program* target = nullptr;

    // A bank past H would be clamped onto H by the store and overwrite a program there.
    if (bank > numSingleBanks)
        return nullptr;

    // Bank 0 addresses the edit buffers: the parts below the number of parts and the Single
    // above it. The one program between them is no buffer at all, and clamping it onto a
    // stored bank would overwrite a Single the dump was never meant for.
    if (bank == 0 && program == numParts)
        return nullptr;

    if (bank == 0 && program > numParts)
    {
        index = firstRowOf (processor.getSingleProgramManager().getSelectedItems());

        if (index < 0)
            return nullptr;

        target = &processor.getSingleProgram (index);
    }
    else if (bank == 0 && program < numParts)
    {
        const int multi = getActiveMultiProgramId();

        if (multi < 0)
            return nullptr;

        index = program;
        target = &processor.getMultipartProgram (program, multi);
    }
    else
    {
        index = processor.getSingleProgramIndex (bank - 1, program);
        target = &processor.getSingleProgram (index);
    }

    name = target->extractNameFromDataBlock (data);
    confirmationText = juce::String (lumoHLStringDefs::gProgramDownloaded)
                           .replace ("PROGRAMTYPE", "Singleprogram")
                           .replace ("NUMBER", PX_ProgramManager::getProgramId (index, 128))
                           .replace ("NAME", name);
    return target;
}

PX_Program* PX_ApplicationManager::getTargetMultiProgramFromSysExDump (int bank, int program, int& index, juce::String& name,
                                                                       juce::String& confirmationText, const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (managerLock);

    if (bank != 0)
    {
        index = juce::jlimit (0, (int) processor.getMultiProgs().size() - 1, program);
    }
    else
    {
        index = firstRowOf (processor.getMultiProgramManager().getSelectedItems());
    }

    if (index < 0)
        return nullptr;

    auto* target = &processor.getMultiProgram (index);
    name = target->extractNameFromDataBlock (data);
    confirmationText = juce::String (lumoHLStringDefs::gProgramDownloaded)
                           .replace ("PROGRAMTYPE", "Multiprogram")
                           .replace ("NUMBER", PX_ProgramManager::getProgramId (index, 128))
                           .replace ("NAME", name);
    return target;
}

//==============================================================================
void PX_ApplicationManager::handleSingleDump (const juce::MidiMessage& message)
{
    juce::MemoryBlock data;
    int bank = 0, program = 0;

    if (! readProgramDump (message, data, bank, program))
        return;

    int index = -1;
    juce::String name, confirmation;
    auto* target = getTargetSingleProgramFromSysExDump (bank, program, index, name, confirmation, data);

    if (target == nullptr)
    {
        if (bank > numSingleBanks)
            processor.getSettings().addErrorMessage ("A Single dump for bank " + juce::String (bank)
                                                     + " arrived; there is no such bank (A to H), so it was ignored.");
        else if (bank == 0 && program == processor.getNumMultiparts())
            processor.getSettings().addErrorMessage ("A Single dump for bank 0, program " + juce::String (program)
                                                     + " arrived; there is no such edit buffer, so it was ignored.");
        else if (bank == 0 && program < processor.getNumMultiparts())
            processor.getSettings().addErrorMessage ("A Single dump for a part arrived while no Multi is active and was ignored.");
        else
            processor.getSettings().addErrorMessage ("A Single dump for the edit buffer arrived while no Single is active and was ignored.");
        return;
    }

    if (auto* part = dynamic_cast<PX_MultipartProgram*> (target))
    {
        recordSingleDumpIntoPart (*part, data, name);
    }
    else
    {
        const auto description = juce::String (HL_StringResources::gProgramReplace).replace ("NAME", name);
        processor.getUndoCore().recordSingleProgramExchange (index, data, target->getRawComment(), description);
    }

    // The "replaced" mark goes on before the bytes, so another thread that sees the dump's
    // bytes never sees the program unmarked in between.
    target->setEditState (2);
    target->replaceDataBlock (data, false);

    processor.getSysexDumpManager().confirmExecution (confirmation, (int) message.getRawData()[6], bank, program);
}

void PX_ApplicationManager::recordSingleDumpIntoPart (PX_MultipartProgram& part, const juce::MemoryBlock& data, const juce::String& name)
{
    // The part's Multi follows from its place in the part store (Multi * parts + part),
    // not from the active Multi, which may have changed since the target was chosen.
    auto& parts = processor.getMultiparts();
    const int numParts = processor.getNumMultiparts();
    const auto flat = (int) (&part - parts.data());

    if (numParts <= 0 || ! juce::isPositiveAndBelow (flat, (int) parts.size()))
        return;

    const int multiIndex = flat / numParts;
    const int partIndex = flat % numParts;
    const auto& multi = processor.getMultiProgram (multiIndex);

    juce::SparseSet<int> touched;
    touched.addRange (juce::Range<int> (partIndex, partIndex + 1));
    PX_MultiUndoDataCollector collector (touched);
    collector.setMultiProgramId (multiIndex);
    collector.setDescription (juce::String (HL_StringResources::gMultiPartReplaced)
                                  .replace ("#", juce::String (partIndex + 1))
                                  .replace ("NAME", name));
    collector.setMultiProgramUndoData (multi);
    collector.setMultiRedoEditFlag (juce::jmax (1, multi.getEditState()));
    collector.setMultipartUndoData (partIndex, part);
    collector.setPartRedoDataBlock (partIndex, data);
    collector.setPartRedoEditState (partIndex, 2);
    collector.setPartRedoComment (partIndex, part.getRawComment());

    processor.getUndoCore().handleMultipartDataBlockOperation (multiIndex, PX_UndoCore::partsReplaced, &collector);
}

void PX_ApplicationManager::handleMultiDump (const juce::MidiMessage& message)
{
    juce::MemoryBlock data;
    int bank = 0, program = 0;

    if (! readProgramDump (message, data, bank, program))
        return;

    int index = -1;
    juce::String name, confirmation;
    auto* target = dynamic_cast<PX_MultiProgram*> (getTargetMultiProgramFromSysExDump (bank, program, index, name, confirmation, data));

    if (target == nullptr)
        return;

    const auto description = juce::String (HL_StringResources::gProgramReplace).replace ("NAME", name);
    const auto keptComment = target->getRawComment();
    const int numParts = processor.getNumMultiparts();

    juce::SparseSet<int> parts;
    parts.addRange (juce::Range<int> (0, numParts));
    PX_MultiUndoDataCollector collector (parts);
    collector.setMultiProgramId (index);

    for (int p = 0; p < numParts; ++p)
        collector.setMultipartUndoData (p, processor.getMultipartProgram (p, index));

    collector.setDescription (description);
    collector.setMultiProgramUndoData (*target);
    collector.setMultiRedoDataBlock (data);
    collector.setMultiRedoComment (keptComment);
    collector.setMultiRedoEditFlag (2);

    target->setEditState (2); // before the bytes, as for a Single
    target->replaceDataBlock (data, false);

    for (int p = 0; p < numParts; ++p)
    {
        auto& linked = processor.getSingleProgram (target->getLinkedProgramBank (p), target->getLinkedProgramId (p));
        juce::MemoryBlock block;
        linked.getDataBlock (block);

        collector.setPartRedoDataBlock (p, block);
        collector.setPartRedoEditState (p, 0);
        collector.setPartRedoComment (p, {});

        auto& part = processor.getMultipartProgram (p, index);
        part.replaceDataBlock (block, false);
        part.setComment ({});
    }

    processor.getUndoCore().handleMultiProgramExchange (index, &collector);
    processor.getSysexDumpManager().confirmExecution (confirmation, (int) message.getRawData()[6], bank, program);
}
