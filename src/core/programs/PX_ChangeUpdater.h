#pragma once

#include <JuceHeader.h>

/** An empty interface: a listener recognises the program kind behind a change
    broadcaster by a dynamic type test on it. */
class PX_ChangeUpdaterSource
{
public:
    virtual ~PX_ChangeUpdaterSource() = default;
};

/** A change broadcaster that knows the program it belongs to, so a listener finds the
    program (and its kind) from the broadcaster it hears. */
class PX_ChangeUpdater : public juce::ChangeBroadcaster
{
public:
    explicit PX_ChangeUpdater (PX_ChangeUpdaterSource* owner) noexcept : source (owner) {}

    PX_ChangeUpdaterSource* getSource() const noexcept { return source; }

private:
    PX_ChangeUpdaterSource* const source;

    JUCE_DECLARE_NON_COPYABLE (PX_ChangeUpdater)
};
