/*
 * Tests the simulated synthesizer that other tests can talk to, through real input and output
 * ports on a virtual backend. A request leaves by the output port, the synthesizer handles it and
 * its answer returns through the input port to a recording callback. The tests wait for counts of
 * answers, uploads or logged messages before they look at any content, since all of this happens
 * on other threads. They cover dumps and checksums, uploads, parameter changes, deliberate
 * misbehaviour and the timing of answers.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"
#include "support/SimulatedSynth.h"
#include "support/TestDeadline.h"
#include "support/VirtualMidi.h"

using namespace VirtualMidiRecorder;

namespace
{
    // Collects answers and their arrival times under one lock, so times[i] belongs to received[i].
    // Each arrival wakes waitFor, which returns false when the count is not reached within the
    // test-wide deadline.
    struct Answers : PX_MidiInputCallback
    {
        void handleMidiInputMessages (PX_MidiInput*, const juce::MidiMessage& message) override
        {
            std::lock_guard<std::mutex> g (lock);
            received.push_back (bytesOf (message));
            times.push_back (juce::Time::getMillisecondCounterHiRes());
            changed.notify_all();
        }

        bool waitFor (size_t count)
        {
            std::unique_lock<std::mutex> g (lock);
            return changed.wait_for (g, testDeadline::event, [&] { return received.size() >= count; });
        }

        std::vector<Bytes> get()
        {
            std::lock_guard<std::mutex> g (lock);
            return received;
        }

        std::mutex lock;
        std::condition_variable changed;
        std::vector<Bytes> received;
        std::vector<double> times;
    };

    /** The plug-in's side of the cable: an output to the synthesizer and an input from it. */
    struct Rig
    {
        // Member order matters: the backend comes first because the others use it, and answers
        // precedes the input that calls it. Destruction runs the other way, so the ports go before
        // what they refer to.
        VirtualMidi midi { { "Synth Out" }, { "Synth In" } };
        SimulatedSynth synth { midi.backend, "Synth In", "Synth Out" };
        Answers answers;
        PX_MidiInput input { &answers, midi.backend, midi.backend.getInputDevices() };
        PX_MidiOutput output { midi.backend, midi.backend.getOutputDevices() };

        Rig()
        {
            input.openInput (0);
            output.openOutput (0);
        }

        void send (const SimulatedSynth::Bytes& body, bool checksum = false, int deviceId = 0)
        {
            output.sendMidiMessageNow (SimulatedSynth::makeFrame (deviceId, body, checksum));
        }
    };

    // The sum starts at the device id, behind five header bytes, and leaves out the checksum and
    // the closing 0xF7. For a 267-byte dump that is 267 - 7 = 260 bytes. The dump must have at
    // least 7 bytes.
    bool checksumHolds (const Bytes& dump)
    {
        return (int) dump[dump.size() - 2] == SimulatedSynth::checksumOf (dump.data() + 5, (int) dump.size() - 7);
    }
}

TEST (SimulatedSynth, AnswersDumpRequestsWithChecksummedDumps)
{
    Rig rig;
    rig.send ({ 0x30, 0x00, 0x40 });   // Single edit buffer
    rig.send ({ 0x30, 0x08, 0x7F });   // Single H127
    rig.send ({ 0x31, 0x01, 0x05 });   // Multi 5
    ASSERT_TRUE (rig.answers.waitFor (3));

    const auto dumps = rig.answers.get();
    // Request 0x30 is answered by dump type 0x10 and 0x31 by 0x11, with the two address bytes
    // repeated.
    const int expectedHead[3][3] = { { 0x10, 0x00, 0x40 }, { 0x10, 0x08, 0x7F }, { 0x11, 0x01, 0x05 } };

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& d = dumps[i];
        ASSERT_EQ (d.size(), 267u);
        EXPECT_EQ (Bytes (d.begin(), d.begin() + 6), bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00 }));
        EXPECT_EQ (Bytes (d.begin() + 6, d.begin() + 9), bytes ({ expectedHead[i][0], expectedHead[i][1], expectedHead[i][2] }));
        EXPECT_TRUE (checksumHolds (d));
        EXPECT_EQ (d.back(), 0xF7);
    }

    // The 256 data bytes follow nine bytes of head and end before the checksum at index 265.
    EXPECT_EQ (Bytes (dumps[1].begin() + 9, dumps[1].begin() + 265), rig.synth.getSingle (8, 127));
    // The name takes ten characters from data byte 240 on, padded with spaces.
    EXPECT_EQ (juce::String ((const char*) dumps[1].data() + 9 + 240, 10), "Syn H127  ");
}

TEST (SimulatedSynth, KeepsUploadsAndRefusesBrokenOnes)
{
    Rig rig;
    SimulatedSynth::Bytes data (256, 0x11);
    rig.output.sendMidiMessageNow (SimulatedSynth::makeDump (0x10, 0, 1, 5, data));

    auto broken = bytesOf (SimulatedSynth::makeDump (0x10, 0, 1, 6, data));
    // Changes a data byte after the checksum was computed. 0x11 becomes 0x10, still a legal SysEx
    // data byte, so the checksum alone gives the damage away.
    broken[100] ^= 1;
    rig.output.sendMidiMessageNow (juce::MidiMessage (broken.data(), (int) broken.size()));
    // Both uploads count here, the kept one and the refused one, so the two counters below are
    // final.
    ASSERT_TRUE (rig.synth.waitForUploads (2));

    EXPECT_EQ (rig.synth.getNumUploads(), 1);
    EXPECT_EQ (rig.synth.getNumRejectedUploads(), 1);
    EXPECT_EQ (rig.synth.getSingle (1, 5), data);
    // The refused upload must leave the slot with its initial content.
    EXPECT_EQ (rig.synth.getSingle (1, 6), SimulatedSynth::makeInitialSingle (1, 6));

    rig.send ({ 0x30, 0x01, 0x05 });
    ASSERT_TRUE (rig.answers.waitFor (1));
    const auto answer = rig.answers.get()[0];
    EXPECT_EQ (Bytes (answer.begin() + 9, answer.begin() + 265), data);
}

TEST (SimulatedSynth, RecordsParameterAndSetupMessagesInOrder)
{
    Rig rig;
    rig.output.sendMidiMessageNow (juce::MidiMessage::controllerEvent (1, 7, 100));
    rig.send ({ 0x72, 0x02, 0x22, 0x05 });
    rig.send ({ 0x72, 0x40, 0x5D, 0x03 });        // take device id 3
    rig.send ({ 0x72, 0x40, 0x63, 0x01 }, false, 0); // framed for the old id: ignored now
    // Id 16 is accepted although the device now has id 3. Six messages are sent and just the one
    // framed for id 0 is ignored, which leaves five in the log.
    rig.send ({ 0x72, 0x40, 0x63, 0x01 }, false, 16);
    rig.output.sendMidiMessageNow (juce::MidiMessage::aftertouchChange (1, 2, 64));
    ASSERT_TRUE (rig.synth.waitForParameterLog (5));
    juce::Thread::sleep (VirtualMidiRecorder::strayMessageWindowMs);

    const auto log = rig.synth.getParameterLog();
    ASSERT_EQ (log.size(), 5u);
    EXPECT_TRUE (log[0].isController());
    EXPECT_EQ (bytesOf (log[1]), bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x02, 0x22, 0x05, 0xF7 }));
    EXPECT_EQ (bytesOf (log[2])[9], 0x03);
    EXPECT_EQ (bytesOf (log[3])[5], 16);
    EXPECT_TRUE (log[4].isAftertouch());
    EXPECT_EQ (rig.synth.getDeviceId(), 3);
    // Controllers and aftertouch also change the single edit buffer: controller 7 lands in byte 7
    // and the aftertouch value in byte 130.
    EXPECT_EQ (rig.synth.getSingle (0, 0x40)[7], 100);
    EXPECT_EQ (rig.synth.getSingle (0, 0x40)[130], 64);
}

TEST (SimulatedSynth, MisbehavesAsTold)
{
    struct Case
    {
        const char* what;
        std::function<void (SimulatedSynth&)> setUp;
        size_t expectedAnswers;         // to three requests
        std::function<void (const std::vector<Bytes>&)> check;
    };

    // Byte 8 of an answer is the program asked for, so the first case proves that request 3 was
    // answered and not a late reply to request 1. The bad checksum and the truncation must each
    // hit one answer and leave the next intact.
    const Case cases[] = {
        { "silent for the first two", [] (SimulatedSynth& s) { s.setSilentForNextRequests (2); }, 1,
          [] (const std::vector<Bytes>& a) { EXPECT_EQ (a[0][8], 3); } },
        { "always silent", [] (SimulatedSynth& s) { s.setAlwaysSilent (true); }, 0, [] (const std::vector<Bytes>&) {} },
        { "bad checksum once", [] (SimulatedSynth& s) { s.setBadChecksumForNextAnswers (1); }, 3,
          [] (const std::vector<Bytes>& a) { EXPECT_FALSE (checksumHolds (a[0])); EXPECT_TRUE (checksumHolds (a[1])); } },
        { "truncated once", [] (SimulatedSynth& s) { s.setTruncateNextAnswers (1); }, 3,
          [] (const std::vector<Bytes>& a) { EXPECT_LT (a[0].size(), 267u); EXPECT_EQ (a[0].back(), 0xF7); EXPECT_EQ (a[1].size(), 267u); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new rig per case keeps one case's misbehaviour and answers out of the next.
        Rig rig;
        c.setUp (rig.synth);

        for (int program = 1; program <= 3; ++program)
            rig.send ({ 0x30, 0x01, (juce::uint8) program });

        // Waiting for the requests comes first, because waiting for 0 answers returns at once and
        // would prove nothing about the silent case.
        ASSERT_TRUE (rig.synth.waitForRequests (3));
        rig.answers.waitFor (c.expectedAnswers);
        // Lets an answer beyond the expected number arrive too, so the exact size check can catch
        // it.
        rig.midi.backend.waitUntilInputDelivered();

        const auto answers = rig.answers.get();
        ASSERT_EQ (answers.size(), c.expectedAnswers);
        c.check (answers);
    }
}

TEST (SimulatedSynth, AnswersLateAndUnasked)
{
    Rig rig;
    rig.synth.setAnswerDelayMs (150.0);
    // Taken before the request is sent, so the measured time includes the whole delay and cannot
    // fall short of it through slow scheduling.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rig.send ({ 0x31, 0x00, 0x00 });
    ASSERT_TRUE (rig.answers.waitFor (1));
    EXPECT_GE (rig.answers.times[0] - start, 150.0);

    rig.synth.setAnswerDelayMs (0.0);
    rig.synth.sendUnsolicitedSingleDump (2, 9);
    ASSERT_TRUE (rig.answers.waitFor (2));
    const auto unasked = rig.answers.get()[1];
    EXPECT_EQ (Bytes (unasked.begin() + 6, unasked.begin() + 9), bytes ({ 0x10, 2, 9 }));
}

TEST (SimulatedSynth, PacesAnswersAtWireSpeed)
{
    Rig rig;
    rig.synth.setPaceAtWireSpeed (true);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int program = 0; program < 4; ++program)
        rig.send ({ 0x30, 0x01, (juce::uint8) program });

    ASSERT_TRUE (rig.answers.waitFor (4));

    // 4 dumps of 267 bytes at 3125 bytes a second take about 342 ms on the wire.
    const double wireTime = 4 * 267 * SimulatedSynth::wireMsPerByte;
    // One millisecond is allowed for timer inaccuracy. There is no upper bound, as a busy machine
    // may deliver late.
    EXPECT_GE (rig.answers.times[3] - start, wireTime - 1.0);

    // Each answer arrives no earlier than the wire time of the dumps up to it; gaps between
    // two receipts may shrink when the first was delivered late, so the bound counts from start.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        // One dump takes 267 * 0.32 = 85.4 ms, so answer 0 may not arrive before about 84.4 ms and
        // answer 1 not before about 169.9 ms.
        EXPECT_GE (rig.answers.times[(size_t) i] - start, (i + 1) * 267 * SimulatedSynth::wireMsPerByte - 1.0);
    }
}
