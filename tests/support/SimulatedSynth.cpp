/*
 * Plays the far end of the MIDI cable: each message sent to the watched output goes through
 * State::receive, which logs it, changes the stored programs or schedules a dump on the answering
 * input. Tests act from the other side, presetting programs, choosing how answers go wrong, and
 * waiting for arrivals. Both sides meet in one State, whose mutex covers all that changes and
 * whose condition variable wakes the waits. Requested and unsolicited dumps leave through the same
 * sendAnswer, so delay, corruption and pacing treat them alike.
 */
#include "support/SimulatedSynth.h"
#include "support/TestDeadline.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace
{
    constexpr juce::uint8 header[] = { 0x00, 0x20, 0x33, 0x01 };
    constexpr int omniDeviceId = 16;

    // The minimum of seven bytes also lets receive read the device id at index 5 and the kind at
    // index 6 without another size check.
    bool hasHeader (const juce::uint8* data, int size)
    {
        return size >= 7 && data[0] == 0xF0 && std::memcmp (data + 1, header, 4) == 0;
    }
}

// Shared by the synthesizer and its output listener. Everything below the mutex is read and
// written only with it held; single, multi and sendAnswer take no lock themselves, so their
// callers must already hold it.
struct SimulatedSynth::State
{
    State (VirtualMidiBackend& b, juce::String out, int id)
        : backend (b), answersOn (std::move (out)), deviceId (id) {}

    VirtualMidiBackend& backend;
    const juce::String answersOn;

    mutable std::mutex lock;
    mutable std::condition_variable changed;

    int deviceId;
    std::map<std::pair<int, int>, Bytes> singles, multis;
    std::vector<juce::MidiMessage> parameterLog;
    std::vector<Bytes> requests;
    int uploads = 0, rejectedUploads = 0, answers = 0;

    double answerDelayMs = 0.0;
    int silentRequests = 0;
    bool alwaysSilent = false;
    int badChecksumAnswers = 0;
    int truncatedAnswers = 0;
    bool paceAtWireSpeed = false;
    // The time, on the millisecond counter's scale, at which the last paced answer has fully left;
    // the next paced one cannot start before it.
    double wireFreeAtMs = 0.0;

    // Programs come into being on first access, so any bank and number can be read without set-up.
    // An empty entry counts as untouched and is filled with the initial pattern. The reference
    // points into the map and must not be used after the lock is released.
    Bytes& single (int bank, int program)
    {
        auto& data = singles[{ bank, program }];

        if (data.empty())
            data = makeInitialSingle (bank, program);

        return data;
    }

    Bytes& multi (int bank, int program)
    {
        auto& data = multis[{ bank, program }];

        if (data.empty())
            data = makeInitialMulti (bank, program);

        return data;
    }

    /** Under the lock: shapes the answer as told and schedules it on the synth's output. */
    void sendAnswer (const juce::MidiMessage& answer)
    {
        // Shaped into a copy, never by assigning a new message over one with SysEx bytes,
        // which leaks them in the framework.
        Bytes raw (answer.getRawData(), answer.getRawData() + answer.getRawDataSize());

        // One answer gets one fault at most, and checksum faults are used up first: with both
        // counters at 1, the first answer has a bad checksum and the second is cut.
        if (badChecksumAnswers > 0)
        {
            --badChecksumAnswers;
            // The checksum sits just before the closing F7. Adding 1 within seven bits always
            // gives a different value that is still a legal data byte: 0x7F becomes 0x00.
            raw[raw.size() - 2] = (juce::uint8) ((raw[raw.size() - 2] + 1) & 0x7f);
        }
        else if (truncatedAnswers > 0)
        {
            --truncatedAnswers;
            // A 267-byte dump keeps its first 133 bytes and gets a new F7, so it arrives as a
            // complete SysEx message of 134 bytes that is too short.
            raw.resize (raw.size() / 2);
            raw.push_back (0xF7);
        }

        const juce::MidiMessage message (raw.data(), (int) raw.size());

        ++answers;
        auto due = juce::Time::getMillisecondCounterHiRes() + answerDelayMs;

        if (paceAtWireSpeed)
        {
            // The due time is when the last byte is through. A 267-byte dump takes 267 x 0.32 =
            // 85.44 ms, so two dumps asked for together without delay come due about 85 and 171 ms
            // later.
            due = juce::jmax (due, wireFreeAtMs) + message.getRawDataSize() * wireMsPerByte;
            wireFreeAtMs = due;
        }

        backend.deliverInputAt (answersOn, message, due);
        changed.notify_all();
    }

    // Runs on the thread that delivers the output's messages and holds the lock throughout, so a
    // test sees a message's effects either completely or not at all.
    void receive (const juce::MidiMessage& message)
    {
        const auto* data = message.getRawData();
        const int size = message.getRawDataSize();

        std::lock_guard<std::mutex> guard (lock);

        if (size >= 2 && ((data[0] & 0xF0) == 0xB0 || (data[0] & 0xF0) == 0xA0))
        {
            parameterLog.push_back (message);

            // Controllers fill bytes 0 to 127 of the Single edit buffer and polyphonic pressure
            // bytes 128 to 255, whatever the channel: A0 05 40 stores 0x40 at byte 133.
            if (size >= 3)
                single (0, 0x40)[(size_t) (data[1] & 0x7f) + ((data[0] & 0xF0) == 0xA0 ? 128 : 0)] = data[2];

            changed.notify_all();
            return;
        }

        if (! hasHeader (data, size))
            return;

        const int id = data[5];

        if (id != deviceId && id != omniDeviceId)
            return;

        const int kind = data[6];

        if (kind >= 0x70 && kind <= 0x74)
        {
            // SysEx parameter changes are only logged; unlike controller messages they leave the
            // stored programs as they are.
            parameterLog.push_back (message);

            // The device-id setup message: 72 40 5D new-id.
            if (size >= 11 && kind == 0x72 && data[7] == 0x40 && data[8] == 0x5D)
                deviceId = data[9];
        }
        else if ((kind == 0x30 || kind == 0x31) && size >= 10)
        {
            // Logged before silence is considered, so a test can count requests that get no
            // answer.
            requests.push_back ({ (juce::uint8) kind, data[7], data[8] });

            // Decided before the counter drops, so a count of 1 silences this very request. While
            // alwaysSilent is set, the count is not used up.
            const bool silent = alwaysSilent || silentRequests > 0;

            if (silentRequests > 0 && ! alwaysSilent)
                --silentRequests;

            // A silent request is lost, as on a busy or unplugged synthesizer.
            if (! silent && kind == 0x30)
                sendAnswer (makeDump (0x10, deviceId, data[7], data[8], single (data[7], data[8])));
            else if (! silent)
                sendAnswer (makeDump (0x11, deviceId, data[7], data[8], multi (data[7], data[8])));
        }
        else if (kind == 0x10 || kind == 0x11)
        {
            // The length is tested first, which makes the later indexing valid. The checksum
            // covers size - 7 = 260 bytes: device id, type, bank, program and 256 data bytes,
            // leaving out F0, the four header bytes, the checksum itself and F7.
            if (size != dumpSize || checksumOf (data + 5, size - 7) != data[size - 2])
            {
                ++rejectedUploads;
            }
            else
            {
                Bytes block (data + 9, data + 9 + 256);
                (kind == 0x10 ? single (data[7], data[8]) : multi (data[7], data[8])) = block;
                ++uploads;
            }
        }

        changed.notify_all();
    }
};

//==============================================================================
SimulatedSynth::SimulatedSynth (VirtualMidiBackend& b, const juce::String& listensOnOutput,
                                const juce::String& answersOnInput, int deviceId)
    : state (std::make_shared<State> (b, answersOnInput, deviceId)),
      backend (b),
      listensOn (listensOnOutput)
{
    // The listener holds the state, so a message still being handled on the plug-in's
    // output thread finds it alive even when the synthesizer is gone.
    auto shared = state;
    backend.setOutputListener (listensOn, [shared] (const juce::MidiMessage& m) { shared->receive (m); });
}

SimulatedSynth::~SimulatedSynth()
{
    // Needs the backend to be still alive, so the backend must outlive the synthesizer.
    backend.setOutputListener (listensOn, nullptr);
}

//==============================================================================
SimulatedSynth::Bytes SimulatedSynth::makeInitialSingle (int bank, int program)
{
    Bytes data (256);

    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (juce::uint8) ((bank * 31 + program * 7 + (int) i) & 0x7f);

    // Always ten characters for programs of up to three digits, as the copy below expects: bank 1,
    // program 5 gives "Syn A005" and two spaces, while bank 0 shows E in place of a letter from A
    // on.
    const auto name = juce::String ("Syn ") + (bank == 0 ? juce::String ("E") : juce::String::charToString ((juce::juce_wchar) ('A' + bank - 1)))
                      + juce::String (program).paddedLeft ('0', 3) + "  ";

    for (int i = 0; i < 10; ++i)
        data[(size_t) (240 + i)] = (juce::uint8) name[i];

    return data;
}

SimulatedSynth::Bytes SimulatedSynth::makeInitialMulti (int bank, int program)
{
    Bytes data (256);

    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (juce::uint8) ((bank * 17 + program * 5 + (int) i) & 0x7f);

    const auto name = juce::String ("Multi ") + juce::String (program).paddedLeft ('0', 3) + " ";

    for (int i = 0; i < 10; ++i)
        data[(size_t) (4 + i)] = (juce::uint8) name[i];

    return data;
}

// Returns a copy taken under the lock. Although const, it may create the program in the shared
// state.
SimulatedSynth::Bytes SimulatedSynth::getSingle (int bank, int program) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->single (bank, program);
}

SimulatedSynth::Bytes SimulatedSynth::getMulti (int bank, int program) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->multi (bank, program);
}

// Replaces the program without counting as an upload or waking a wait. Pass 256 bytes: controller
// messages index the edit buffer up to 255, and an empty vector would bring the initial pattern
// back.
void SimulatedSynth::setSingle (int bank, int program, const Bytes& data)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->single (bank, program) = data;
}

void SimulatedSynth::setMulti (int bank, int program, const Bytes& data)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->multi (bank, program) = data;
}

//==============================================================================
int SimulatedSynth::checksumOf (const juce::uint8* fromDeviceId, int numBytes)
{
    int sum = 0;

    for (int i = 0; i < numBytes; ++i)
        sum += fromDeviceId[i];

    // Keeping the low seven bits is the remainder modulo 128: 00 10 01 7F adds up to 144 and gives
    // 16.
    return sum & 0x7f;
}

juce::MidiMessage SimulatedSynth::makeFrame (int deviceId, const Bytes& body, bool withChecksum)
{
    Bytes raw { 0xF0, header[0], header[1], header[2], header[3], (juce::uint8) deviceId };
    raw.insert (raw.end(), body.begin(), body.end());

    // Has to come before F7 is appended, since the sum runs from the device id at index 5 to the
    // current end.
    if (withChecksum)
        raw.push_back ((juce::uint8) checksumOf (raw.data() + 5, (int) raw.size() - 5));

    raw.push_back (0xF7);
    return juce::MidiMessage (raw.data(), (int) raw.size());
}

juce::MidiMessage SimulatedSynth::makeDump (int type, int deviceId, int bank, int program, const Bytes& data)
{
    Bytes body { (juce::uint8) type, (juce::uint8) bank, (juce::uint8) program };
    body.insert (body.end(), data.begin(), data.end());
    // Pads short data with zeros and cuts long data, so the frame is always 6 + 259 + 2 = 267
    // bytes.
    body.resize (3 + 256);
    return makeFrame (deviceId, body, true);
}

//==============================================================================
std::vector<juce::MidiMessage> SimulatedSynth::getParameterLog() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->parameterLog;
}

std::vector<SimulatedSynth::Bytes> SimulatedSynth::getRequests() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->requests;
}

int SimulatedSynth::getNumUploads() const
{
    std::lock_guard<std::mutex> g (state->lock);
    return state->uploads;
}
int SimulatedSynth::getNumRejectedUploads() const
{
    std::lock_guard<std::mutex> g (state->lock);
    return state->rejectedUploads;
}
int SimulatedSynth::getNumAnswers() const
{
    std::lock_guard<std::mutex> g (state->lock);
    return state->answers;
}
int SimulatedSynth::getDeviceId() const
{
    std::lock_guard<std::mutex> g (state->lock);
    return state->deviceId;
}

// The count is a total since construction, not since the call, so requests that came earlier
// satisfy it at once. Waiting releases the lock, which lets receive go on.
bool SimulatedSynth::waitForRequests (size_t count) const
{
    std::unique_lock<std::mutex> guard (state->lock);
    return state->changed.wait_for (guard, testDeadline::event,
                                    [&] { return state->requests.size() >= count; });
}

// Counts rejected dumps too, so a true result does not show that anything was stored.
bool SimulatedSynth::waitForUploads (int count) const
{
    std::unique_lock<std::mutex> guard (state->lock);
    return state->changed.wait_for (guard, testDeadline::event,
                                    [&] { return state->uploads + state->rejectedUploads >= count; });
}

bool SimulatedSynth::waitForParameterLog (size_t count) const
{
    std::unique_lock<std::mutex> guard (state->lock);
    return state->changed.wait_for (guard, testDeadline::event,
                                    [&] { return state->parameterLog.size() >= count; });
}

//==============================================================================
void SimulatedSynth::setAnswerDelayMs (double delayMs)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->answerDelayMs = delayMs;
}
// Replaces what is left of an earlier count rather than adding to it.
void SimulatedSynth::setSilentForNextRequests (int k)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->silentRequests = k;
}
void SimulatedSynth::setAlwaysSilent (bool silent)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->alwaysSilent = silent;
}
void SimulatedSynth::setBadChecksumForNextAnswers (int n)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->badChecksumAnswers = n;
}
void SimulatedSynth::setTruncateNextAnswers (int n)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->truncatedAnswers = n;
}
void SimulatedSynth::setPaceAtWireSpeed (bool shouldPace)
{
    std::lock_guard<std::mutex> g (state->lock);
    state->paceAtWireSpeed = shouldPace;
}

// Skips the silence settings, which only requests consult, but uses up a pending checksum or
// truncation fault like any other answer.
void SimulatedSynth::sendUnsolicitedSingleDump (int bank, int program)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->sendAnswer (makeDump (0x10, state->deviceId, bank, program, state->single (bank, program)));
}

void SimulatedSynth::sendUnsolicitedMultiDump (int bank, int program)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->sendAnswer (makeDump (0x11, state->deviceId, bank, program, state->multi (bank, program)));
}
