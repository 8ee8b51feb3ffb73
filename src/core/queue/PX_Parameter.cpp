/*
 * Holds parameter changes as a list that starts with the constructor's triple, grows by appending
 * and is read back by index.
 */
#include "core/queue/PX_Parameter.h"

PX_Parameter::PX_Parameter (juce::uint32 controlIndex, juce::int32 value, EventType eventType)
{
    triples.push_back ({ controlIndex, value, static_cast<juce::int32> (eventType) });
}

void PX_Parameter::addParameter (juce::uint32 controlIndex, juce::int32 value, EventType eventType)
{
    triples.push_back ({ controlIndex, value, static_cast<juce::int32> (eventType) });
}

int PX_Parameter::getNumParameter() const noexcept
{
    return (int) triples.size();
}

void PX_Parameter::getParameter (int i, juce::uint32& controlIndex, juce::int32& value, juce::int32& eventType) const noexcept
{
    // With two triples, 0 and 1 pass while -1 and 2 return here, before an output is touched.
    if (i < 0 || (size_t) i >= triples.size())
        return;

    const auto& t = triples[(size_t) i];
    controlIndex = t.controlIndex;
    value = t.value;
    eventType = t.eventType;
}
