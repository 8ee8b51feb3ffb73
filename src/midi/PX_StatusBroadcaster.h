#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>

/** The status of a MIDI port: the monitor text of the last message that passed it, with
    a change message to the listener (the device manager) each time it changes.

    The ports run on MIDI, output and audio threads, which must not allocate or wait, so
    a port hands over the message itself (its first bytes, lock-free) and the text is made
    when it is read on the message thread. Change messages sent before the listener ran are merged, so the listener reads the
    latest status. */
class PX_StatusBroadcaster : public juce::ChangeBroadcaster
{
public:
    PX_StatusBroadcaster() = default;
    ~PX_StatusBroadcaster() override;

    /** Stores the message as the port's latest status (its monitor text) and announces the
        change. Lock-free and allocation-free; meant for one writer thread per port (a
        concurrent second writer skips its update). */
    void updateStatusInformation (const juce::MidiMessage& message) noexcept;
    void updateStatusInformation (const juce::uint8* data, int numBytes) noexcept;

    /** The latest status text, empty at first. */
    void getStatusInformation (juce::String& out) const;

private:
    static constexpr int keptBytes = 100;

    std::atomic<juce::uint32> stamp { 0 };            // counts the messages stored
    std::atomic<bool> writing { false };              // one message writer at a time
    std::atomic<juce::uint32> sequence { 0 };         // odd while the slot is being written
    std::atomic<juce::uint32> slotStamp { 0 };
    std::atomic<int> slotSize { 0 };
    std::array<std::atomic<juce::uint8>, keptBytes> slotBytes {};

    JUCE_DECLARE_NON_COPYABLE (PX_StatusBroadcaster)
};
