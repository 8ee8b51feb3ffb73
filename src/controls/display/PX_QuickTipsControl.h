#pragma once

#include <JuceHeader.h>
#include <functional>

#include "controls/display/PX_InfoControl.h"

class HL_StringResources;

/** The quick tips: one row showing the help text of the element the mouse last moved
    over. Help indexes arrive as int messages of the event bus; a new text is accepted at
    most every 500 ms, and one arriving sooner is dropped, not deferred, so a sweep over
    many controls does not flicker. */
class PX_QuickTipsControl : public PX_InfoControl
{
public:
    explicit PX_QuickTipsControl (const HL_StringResources& texts);

    void intValueMessageCallback (int helpIndex) override;

    /** The clock the 500 ms are measured on; the millisecond counter unless a test sets one. */
    void setMillisecondCounter (std::function<juce::uint32()> counter) { millisecondCounter = std::move (counter); }

    static constexpr juce::uint32 minimumIntervalMs = 500;

private:
    const HL_StringResources& texts;
    juce::uint32 lastAcceptedTime = 0;
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_QuickTipsControl)
};
