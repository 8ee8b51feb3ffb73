#pragma once

#include <JuceHeader.h>

#include "controls/display/PX_InfoControl.h"
#include "platform/PX_MillisecondClock.h"

class HL_StringResources;

/** The quick tips: one row showing the help text of the element the mouse last moved
    over. Help indexes arrive as int messages of the event bus; a new text is accepted at
    most every 500 ms, and one arriving sooner is dropped, not deferred, so a sweep over
    many controls does not flicker. The half second is measured on the clock the owner
    builds the row with, which outlives it. */
class PX_QuickTipsControl : public PX_InfoControl
{
public:
    PX_QuickTipsControl (const HL_StringResources& texts, const PX_MillisecondClock& clock);

    void intValueMessageCallback (int helpIndex) override;

    static constexpr juce::uint32 minimumIntervalMs = 500;

private:
    const HL_StringResources& texts;
    const PX_MillisecondClock& clock;
    juce::uint32 lastAcceptedTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_QuickTipsControl)
};
