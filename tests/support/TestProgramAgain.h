#pragma once

#include <JuceHeader.h>

/** This test program started again as a process of its own, running one (disabled) test
    alone with the home given: a second program of the user's, as a real process. It runs
    outside the shards the test command deals the tests into (there the one test would fall
    into another shard, and run nothing), and its output waits in a pipe for the caller. */
namespace testProgramAgain
{
    inline bool start (juce::ChildProcess& process, const juce::File& home, const juce::String& test,
                       int streams = juce::ChildProcess::wantStdOut)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        return process.start (juce::StringArray { "/usr/bin/env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX",
                                                  "HOME=" + home.getFullPathName(), self, "--gtest_also_run_disabled_tests",
                                                  "--gtest_filter=" + test },
                              streams);
    }

    /** The first line the process writes from now on that begins with the text given (the
        framework and the test framework write lines of their own first), without its end;
        empty once its output ended without one. */
    inline juce::String readLineStartingWith (juce::ChildProcess& process, const juce::String& start)
    {
        for (;;)
        {
            juce::MemoryOutputStream line;
            char c = 0;
            bool more = false;

            while ((more = process.readProcessOutput (&c, 1) == 1) && c != '\n')
                line.writeByte (c);

            if (line.toString().startsWith (start))
                return line.toString();

            if (! more)
                return {};
        }
    }
}
