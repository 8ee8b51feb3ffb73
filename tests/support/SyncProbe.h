#pragma once

#include <JuceHeader.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "midi/PX_MidiClock.h"
#include "midi/PX_MidiTimecode.h"
#include "support/ProcessorHarness.h"
#include "support/VirtualMidi.h"

/** What an instance's MIDI clock and time code make of their follow-the-song and offset
    settings, read from what they send to the synthesizer's port while the host plays: the
    settings are checked through what a receiver gets, not through the objects that hold
    them. The probe sends clock and time code to that port and drives the harness's play
    head; it changes no setting of the clock or the time code. */
namespace syncProbe
{
    /** 600 beats a minute at 4000 samples a second: a quarter note lasts 400 samples, so an
        offset of some hundred samples moves the song position by sixteenths and the time
        code by frames at 25 frames a second; a block is a tenth of a quarter note. */
    constexpr double sampleRate = 4000.0, tempo = 600.0, songPosition = 10.0, quarterNotesPerSample = tempo / 60.0 / sampleRate;
    constexpr int fps = 25, blockSize = 40;

    struct Seen
    {
        /** The Song Position Pointer (sixteenths) the clock sends when the host stops at
            songPosition; -1 when it sends none. */
        int clockSongPosition = -1;
        /** The frames (seconds x 25 + frames) of the full frame the time code sends there;
            -1 where the port's filter drops SysEx. */
        int timecodeFrames = -1;
        /** Stops the clock sends while the host plays into its loop end. */
        int clockStopsAtLoopEnd = 0;
        /** Quarter frames the time code sends while the host plays into its loop end. */
        int quarterFramesAtLoopEnd = 0;
    };

    /** What a receiver gets at songPosition from a clock or a time code with that offset. */
    inline int expectedSongPosition (int offset) { return PX_MidiClock::songPositionOf (songPosition + offset * quarterNotesPerSample); }
    inline int expectedTimecodeFrames (int offset)
    {
        const auto t = PX_MidiTimecode::timeOf (songPosition + offset * quarterNotesPerSample, tempo, fps);
        return (t.hours * 3600 + t.minutes * 60 + t.seconds) * fps + t.frames;
    }

    inline Seen observe (ProcessorHarness& harness)
    {
        auto& processor = harness.processor();
        auto& devices = processor.getMidiDeviceManager();
        const auto port = ProcessorHarness::synthPortName;
        const int id = devices.getOutputId (port);
        EXPECT_TRUE (harness.manager().openMidiClockOutput (id));
        EXPECT_TRUE (harness.manager().openMTCOutput (id));
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

        auto& position = harness.playHead().position;
        position.setBpm (tempo);
        position.setFrameRate (juce::AudioPlayHead::fps25);
        position.setIsLooping (false);
        processor.setPlayHead (&harness.playHead());   // the harness's own, as the test found it

        auto block = [&] (double ppq, bool playing) {
            position.setPpqPosition (ppq);
            position.setIsPlaying (playing);
            juce::AudioBuffer<float> audio (2, blockSize);
            audio.clear();
            juce::MidiBuffer midi;
            processor.processBlock (audio, midi);
        };
        // Three relocations while stopped, each sending a Song Position Pointer: to the start
        // of a run, to songPosition, and after a run through a loop to the end.
        harness.midi().clearSentMessages (port);
        block (2.0 * songPosition, false);
        block (songPosition, false);

        // Plays from there through a loop that ends a quarter note later; an offset of up to
        // 1000 samples back still reaches the loop's end in the four quarter notes played.
        position.setIsLooping (true);
        position.setLoopPoints (juce::AudioPlayHead::LoopPoints { songPosition, songPosition + 1.0 });

        for (int b = 0; b < 40; ++b)
            block (songPosition + b * blockSize * quarterNotesPerSample, true);

        position.setIsLooping (false);
        block (3.0 * songPosition, false);

        // The port sends in order and passes real-time messages whatever its filter, so
        // all has arrived with the third pointer (a SysEx drain marker might be filtered).
        auto isPointer = [] (const VirtualMidiRecorder::Bytes& m) { return m.size() == 3 && m[0] == 0xf2; };
        std::vector<VirtualMidiRecorder::Bytes> sent;
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            sent = VirtualMidiRecorder::sentBytes (harness.midi(), port);
            return std::count_if (sent.begin(), sent.end(), isPointer) >= 3;
        }));

        Seen seen;
        int pointers = 0;

        for (size_t i = 0; i < sent.size(); ++i)
        {
            const auto& m = sent[i];

            if (isPointer (m))
            {
                if (++pointers == 2)
                    seen.clockSongPosition = m[1] | (m[2] << 7);
            }
            else if (pointers == 2)
            {
                // The run: between the second pointer and the stop (0xFC) that comes with the third.
                const bool stopOfTheEnd = i + 1 < sent.size() && isPointer (sent[i + 1]);

                if (m.size() == 10 && m[0] == 0xf0 && m[1] == 0x7f && m[3] == 0x01 && m[4] == 0x01 && seen.timecodeFrames < 0)
                    seen.timecodeFrames = (((m[5] & 0x1f) * 60 + m[6]) * 60 + m[7]) * fps + m[8];

                seen.clockStopsAtLoopEnd += (m.size() == 1 && m[0] == 0xfc && ! stopOfTheEnd) ? 1 : 0;
                seen.quarterFramesAtLoopEnd += (m.size() == 2 && m[0] == 0xf1) ? 1 : 0;
            }
        }

        harness.midi().clearSentMessages (port);
        return seen;
    }
}
