#pragma once

#include <JuceHeader.h>

namespace lumoMemory
{

/** A lock-free single-producer, single-consumer FIFO of variable-length byte records.

    Records live in two circular FIFOs: the record bytes, and one 4-byte length per record.
    A record becomes visible to the consumer only once its length is published, so the
    consumer never sees a half-written record.

    A buffer dimensioned for N records of S bytes holds at most N - 1 records (the FIFOs
    keep one slot free to tell full from empty). A push that does not fit fails and writes
    nothing; the caller decides what to do with the record.

    Threads: exactly one producer thread may push and exactly one consumer thread may pop
    at the same time; neither takes a lock. Several producers must serialise themselves.
*/
    class RingBuffer
    {
    public:
    /** Dimensions the buffer for numRecords records of recordSize bytes; storage is allocated here, once. */
        RingBuffer (int numRecords, int recordSize);

        RingBuffer (const RingBuffer&) = delete;
        ~RingBuffer() = default;

    /** The number of complete records ready to pop. */
        int getNumEvents() const noexcept;

    /** Appends one record made of two pieces, without any allocation; false when it does not fit. */
        bool push (const void* first, int firstSize, const void* second, int secondSize) noexcept;

    /** Appends one 20-byte record (uint32, int32, int32, int64 in native byte order). */
        bool push (juce::uint32 a, juce::int32 b, juce::int32 c, juce::int64 d) noexcept;

    /** Appends one 16-byte record (uint32, int32, int32, int32 in native byte order). */
        bool push (juce::uint32 a, juce::int32 b, juce::int32 c, juce::int32 d) noexcept;

    /** Sets the outputs to 0, then takes the oldest record and reads a 20-byte layout from it.
        Returns the record's length, 0 when empty. */
        int pop (juce::uint32& a, juce::int32& b, juce::int32& c, juce::int64& d) noexcept;

    /** As above for a 16-byte layout. */
        int pop (juce::uint32& a, juce::int32& b, juce::int32& c, juce::int32& d) noexcept;

    /** The length of the oldest record, 0 when the buffer is empty (consumer side). */
        int getNextRecordSize() const noexcept;

    /** Takes the oldest record into dest without allocating: at most destSize bytes are copied
        and the rest of the record is skipped. Returns the record's full length, 0 when empty. */
        int popInto (void* dest, int destSize) noexcept;

    /** Discards every record. Only safe while neither producer nor consumer runs. */
        void clear() noexcept;

    /** Writes every byte of the storage once, so that its pages are in memory before a
        real-time producer's first push: a first write to a page stops the writer in the
        kernel. Only safe while neither producer nor consumer runs. */
        void touchStorage() noexcept;

        int getRecordCount() const noexcept { return recordCount; }
        int getRecordSize() const noexcept { return recordSize; }

    private:
        int peekLength() const noexcept; // only once a length is known to be ready
        void writeData (const void* src, int numBytes) noexcept;
        void readData (void* dest, int numBytes) noexcept;

        int recordCount = 0;
        int recordSize = 0;
        juce::AbstractFifo dataFifo;
        juce::MemoryBlock dataBytes;
        juce::AbstractFifo lengthFifo;
        juce::MemoryBlock lengthBytes;

        RingBuffer& operator= (const RingBuffer&) = delete;
        JUCE_LEAK_DETECTOR (RingBuffer)
    };

} // namespace lumoMemory
