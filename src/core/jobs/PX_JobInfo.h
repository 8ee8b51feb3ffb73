#pragma once

#include <JuceHeader.h>

/** A job thread's report about its jobs: progress 0 to 1 and two texts (the job's progress
    or confirmation text, and its second text: a failure text or a name). A value type. */
class PX_JobInfo
{
public:
    PX_JobInfo (double p = 0.0, const juce::String& t = {}, const juce::String& t2 = {})
        : progress (p), text (t), text2 (t2) {}

    // clang-format off
    double getProgress() const noexcept              { return progress; }
    const juce::String& getText() const noexcept       { return text; }
    // clang-format on
    const juce::String& getSecondText() const noexcept { return text2; }

    double progress;
    juce::String text;
    juce::String text2;
};
