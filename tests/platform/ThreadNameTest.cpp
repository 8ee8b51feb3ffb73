#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/jobs/PX_CallbackThread.h"
#include "core/jobs/PX_CallbackThreadJob.h"
#include "core/jobs/PX_ThreadCallback.h"
#include "midi/PX_MidiOutput.h"
#include "platform/PX_ThreadName.h"
#include "support/TestHelpers.h"
#include "support/TestDeadline.h"
#include "support/VirtualMidi.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace
{
    /** Notes the system's name of the thread that runs its job. */
    struct SystemNameOfRunner : public PX_ThreadCallback
    {
        JobResult executeJob (PX_CallbackThreadJob*) override
        {
            const auto name = testHelpers::systemNameOfThisThread();
            {
                const std::lock_guard<std::mutex> l (lock);
                seen = name;
                ran = true;
            }
            changed.notify_all();
            return JobResult::done;
        }

        juce::String waitForName()
        {
            std::unique_lock<std::mutex> l (lock);
            changed.wait_for (l, testDeadline::event, [this] { return ran; });
            return seen;
        }

        std::mutex lock;
        std::condition_variable changed;
        bool ran = false;
        juce::String seen;
    };
}

// Linux keeps at most 15 bytes of a thread's name and refuses a longer one whole; the plug-in's
// own names are longer, and its threads would go by the name of the host thread that started
// them in a debugger or a profiler.
TEST (ThreadName, TheSystemKeepsAShortFormOfEveryLongName)
{
    const struct
    {
        const char* name;
        const char* systemForm;
    } cases[] = {
        { "Queue Thread", "Queue Thread" },
        { "Undo Core", "Undo Core" },
        { "Midi Output Thread", "Midi Output" },
        { "SysEx Job Thread", "SysEx Job" },
        { "File Reader Thread", "File Reader" },
        { "File Writer Thread", "File Writer" },
        { "A name far too long", "A name far too" },
        { "Abcdefghijklmnö Z", "Abcdefghijklmn" }, // its 15th byte is the first of "ö"
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto form = PX_ThreadName::systemFormOf (juce::String::fromUTF8 (c.name));
        EXPECT_EQ (form, juce::String::fromUTF8 (c.systemForm));
        EXPECT_LE (form.getNumBytesAsUTF8(), PX_ThreadName::maxSystemNameBytes);
    }
}

TEST (ThreadName, AJobThreadAndAnOutputThreadGoByTheirShortFormOnTheSystem)
{
    SystemNameOfRunner runner;
    PX_CallbackThread jobs ("SysEx Job Thread", &runner);
    jobs.addJob (new PX_CallbackThreadJob());
    jobs.startJobs (3);
    EXPECT_EQ (runner.waitForName(), "SysEx Job");

    VirtualMidi midi ({}, { "Synth In" });
    const auto before = testHelpers::systemNamesOfThisProcessThreads();
    PX_MidiOutput port (midi.backend, midi.backend.getOutputDevices());
    ASSERT_TRUE (port.openOutput (0));
    port.sendMidiMessageNow (juce::MidiMessage::controllerEvent (1, 7, 100));
    ASSERT_TRUE (midi.backend.waitForSentMessages ("Synth In", 1));

    // The port's thread runs while it is open, and has named itself before it sent.
    const auto after = testHelpers::systemNamesOfThisProcessThreads();
    const auto outputs = [] (const juce::StringArray& names) { return std::count (names.begin(), names.end(), "Midi Output"); };
    EXPECT_EQ (outputs (after), outputs (before) + 1);
}
