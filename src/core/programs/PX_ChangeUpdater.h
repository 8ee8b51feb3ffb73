#pragma once

#include <JuceHeader.h>
#include <atomic>

/** A program's change broadcaster. A listener tells which program changed by comparing
    the broadcaster it hears with the ones of the programs it subscribed to.

    It also counts the changes it announces. The count moves at once, on the thread that
    made the change (a MIDI input, the file reader, a job thread, the message thread) and
    while that thread holds the program's mutex, but the notice reaches its listeners later,
    on the message thread. So a listener that keeps values read from the program can tell,
    before the notice arrives, that the program has changed since it read them. */
class PX_ChangeUpdater : public juce::ChangeBroadcaster
{
public:
    PX_ChangeUpdater() = default;

    /** Counts the change, then posts the notice. It stands in for the framework's operation
        of the same name, which does not count: a program always sends through its own
        updater. */
    void sendChangeMessage()
    {
        changes.fetch_add (1);
        juce::ChangeBroadcaster::sendChangeMessage();
    }

    /** How many changes were announced so far; only its equality with an earlier reading
        means anything. */
    juce::uint32 getChangeCount() const noexcept { return changes.load(); }

private:
    std::atomic<juce::uint32> changes { 0 };

    JUCE_DECLARE_NON_COPYABLE (PX_ChangeUpdater)
};
