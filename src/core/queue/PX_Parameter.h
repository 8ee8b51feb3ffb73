#pragma once

#include <JuceHeader.h>
#include <vector>

#include "core/types/PX_SharedIds.h"

/** One or more parameter changes handed to the application manager as a unit:
    triples of (VST index of the control, value, parameter event type), offered to the
    value queue in list order. A value type; copy it freely between threads. */
class PX_Parameter
{
public:
    PX_Parameter (juce::uint32 controlIndex, juce::int32 value, EventType eventType);

    void addParameter (juce::uint32 controlIndex, juce::int32 value, EventType eventType);

    int getNumParameter() const noexcept;

    /** The i-th triple; for an i outside the list the outputs are left as they were. The
        event type comes out as its number, the form in which the value queue carries it. */
    void getParameter (int i, juce::uint32& controlIndex, juce::int32& value, juce::int32& eventType) const noexcept;

private:
    struct Triple
    {
        juce::uint32 controlIndex;
        juce::int32 value;
        juce::int32 eventType;
    };

    std::vector<Triple> triples;

    JUCE_LEAK_DETECTOR (PX_Parameter)
};
