#pragma once

#include <JuceHeader.h>

#include "support/TestHelpers.h"

/** Whether a part of the window shows a state, told from its picture as the user tells it:
    the picture stays the same when setState gives the part that state once more through the
    program's own setter, and it changes when setOther gives it another (so the picture does
    tell the two apart). setState runs last: the part is left showing that state, which it
    showed anyway when the answer is yes. Message thread only. */
template <typename SetState, typename SetOther>
bool showsState (juce::Component& part, SetState&& setState, SetOther&& setOther)
{
    const auto picture = [&part] { return part.createComponentSnapshot (part.getLocalBounds()); };
    const auto shown = picture();
    setState();
    const bool same = testHelpers::differingPixels (shown, picture()) == 0;
    setOther();
    const bool other = testHelpers::differingPixels (shown, picture()) > 0;
    setState();
    return same && other;
}
