#pragma once

#include "core/bus/PX_MessageBroadcaster.h"

/** Base of everything that reports a help-text index while the mouse moves over it.
    A hovering mouse produces a stream of moves; the index goes out as an int-value
    message at most once per 100 ms. */
class PX_HelpIndexBroadcaster : private PX_MessageBroadcaster
{
public:
    PX_HelpIndexBroadcaster() = default;
    ~PX_HelpIndexBroadcaster() override = default;

    void setHelpIndex (int index) noexcept { helpIndex = index; }
    int getHelpIndex() const noexcept { return helpIndex; }

    /** Sends the stored index when the rate limit allows. */
    void sendHelpTextIndex();
    /** Sends the given index when the rate limit allows. */
    void sendHelpTextIndex (int index);

    void addHelpIndexListener (PX_MessageListener* listener) { addMessageListener (listener); }
    void removeHelpIndexListener (PX_MessageListener* listener) { removeMessageListener (listener); }

protected:
    /** The millisecond clock the rate limit reads; tests put a clock of their own here. */
    virtual juce::uint32 getMillisecondCounter() const { return juce::Time::getMillisecondCounter(); }

private:
    int helpIndex = 0;
    juce::uint32 lastSendTime = 0;
};
