#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>

#include "core/queue/PX_CycleMidiBuffer.h"

/** Carries the MIDI messages of a real-time producer (the host's audio thread) to a thread of
    its own, which hands them on one at a time, in the order they came.

    The producer copies each message's bytes into a lock-free FIFO allocated once and, after a
    block of messages, wakes the thread, at most once until the thread has taken what waits:
    it never allocates, never waits for the thread and never runs the work the messages cause
    (a received dump replaces programs and records undo, which takes locks and allocates). A
    message that does not fit the FIFO (more arrived than it holds before the thread could take
    them) is lost and counted, and the thread reports the count.

    Threads: add and wake on the producer (one thread at a time); the deliver and report
    functions on the hand-off thread; construction, stop and destruction on the owner's. */
class PX_MidiHandOff : private juce::Thread
{
public:
    using Deliver = std::function<void (const juce::MidiMessage&)>;
    using ReportLost = std::function<void (int numLost)>;

    /** Starts the thread. deliver takes each message, stamped with the sample position it was
        added with; reportLost the number of messages lost since its last call. */
    PX_MidiHandOff (const juce::String& name, Deliver deliver, ReportLost reportLost);
    ~PX_MidiHandOff() override;

    /** Producer: queues the bytes of one message; false (the message counted as lost) when it
        does not fit. */
    bool add (const juce::uint8* data, int numBytes, int samplePosition) noexcept;

    /** Producer: wakes the thread for what was added. */
    void wake() noexcept;

    /** Ends the thread, waiting at most stopTimeoutMs for the message in hand: nothing is
        delivered any more, neither what still waits nor what the producer adds afterwards
        (the FIFO lives as long as the hand-off, so adding stays safe). */
    void stop();

    /** Room for a whole memory's dumps (1152 programs of 267 bytes) in one block. */
    static constexpr int numRecords = 4096;
    static constexpr int recordSize = 256;
    static constexpr int stopTimeoutMs = 5000;

private:
    void run() override;

    PX_CycleMidiBuffer fifo { numRecords, recordSize };
    Deliver deliver;
    ReportLost reportLost;

    // Set by the producer when it has woken the thread; cleared by the thread before it takes
    // what waits, so a block wakes it once, and a wake-up given after the clearing is kept by
    // the thread's event.
    std::atomic<bool> wakeRequested { false };
    std::atomic<int> numLost { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiHandOff)
};
