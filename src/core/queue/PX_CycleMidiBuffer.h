#pragma once

#include <JuceHeader.h>
#include "core/queue/RingBuffer.h"

/** A lock-free single-producer, single-consumer FIFO of time-stamped MIDI messages.

    Each record is the message's time stamp as an 8-byte native double followed by the
    message's raw bytes (a SysEx message whole, from F0 to F7). Dimensioned for N records,
    it holds at most N - 1 messages however short they are. A message that does not fit
    is refused and dropped by the caller.

    Threads: one producer thread calls the add operations, one consumer thread calls
    getNextMessage; no lock is taken. Adding allocates nothing.
*/
class PX_CycleMidiBuffer
{
public:
    PX_CycleMidiBuffer (int numRecords, int recordSize);
    ~PX_CycleMidiBuffer();

    /** Queues one message with its own time stamp; false when it does not fit. */
    bool addMidiMessage (const juce::MidiMessage& message);

    /** Queues every event of the buffer in order, stamped with its sample position; stops at
        the first one that does not fit and returns false (that event and the rest are lost). */
    bool addMidiBuffer (const juce::MidiBuffer& buffer);

    /** Queues the raw bytes of one event, stamped with its sample position, as a MIDI buffer
        holds them; no message is built, so nothing allocates even for a long SysEx message. */
    bool addMidiEvent (const juce::uint8* data, int numBytes, int samplePosition) noexcept;

    /** Takes the oldest message; false when empty (the message is then left unchanged). */
    bool getNextMessage (juce::MidiMessage& message);

    int getNumMidiMessages() const noexcept;

    /** Brings the whole storage into memory (see lumoMemory::RingBuffer::touchStorage), for a
        queue whose producer is the audio thread. Before producer and consumer start. */
    void touchStorage() noexcept;

    /** Sizes a MIDI buffer for that many bytes of events and writes them once, so that the
        audio thread's first events in it neither allocate nor meet a page that is not yet in
        memory. */
    static void reserveTouched (juce::MidiBuffer& buffer, int numBytes);

private:
    bool pushRecord (double timeStamp, const juce::uint8* data, int numBytes) noexcept;

    lumoMemory::RingBuffer ringBuffer;
    juce::MemoryBlock scratch; // consumer side only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_CycleMidiBuffer)
};
