/*
 * Runs two byte FIFOs in step: push copies a record's bytes and then its length, and popInto takes
 * the length and then exactly that many bytes. The length is the only mark of where a record ends,
 * so both sides must move by the same amounts or every later record is cut in the wrong place. The
 * four-field overloads pack into a stack array and use the same two methods. The copy helpers
 * never move the FIFO positions; their callers do so with finishedWrite or finishedRead, which
 * lets peekLength look without consuming.
 */
#include "core/queue/RingBuffer.h"

namespace lumoMemory
{

    namespace
    {
    // The FIFO positions are ints; guard the products against overflow.
        int checkedProduct (int a, int b) noexcept
        {
            // Multiplied in 64 bits before the cap: 100000 times 100000 would overflow an int, but
            // comes back as 1073741823. Factors below 1 count as 1, so a FIFO never gets size
            // zero.
            const auto product = (juce::int64) juce::jmax (1, a) * (juce::int64) juce::jmax (1, b);
            return (int) juce::jmin<juce::int64> (product, std::numeric_limits<int>::max() / 2);
        }

    // Copies numBytes into the space the FIFO grants for writing (possibly wrapped in two
    // pieces) and returns how many bytes that was; the caller publishes them.
        int copyIntoFifo (const juce::AbstractFifo& fifo, juce::MemoryBlock& storage, const void* src, int numBytes) noexcept
        {
            int start1, size1, start2, size2;
            // In a 16-byte FIFO with the write position at 13, five bytes split into three at 13
            // and two at 0. The grant shrinks to the free space, so push checks the room
            // beforehand; otherwise a record could be cut short.
            fifo.prepareToWrite (numBytes, start1, size1, start2, size2);
            auto* base = static_cast<char*> (storage.getData());
            auto* from = static_cast<const char*> (src);

            if (size1 > 0) std::memcpy (base + start1, from, (size_t) size1);
            if (size2 > 0) std::memcpy (base + start2, from + size1, (size_t) size2);

            return size1 + size2;
        }

    // Copies up to numBytes of what the FIFO holds for reading into dest (skipped when dest
    // is null) and returns how many bytes that covers; the caller decides whether to consume them.
        int copyOutOfFifo (const juce::AbstractFifo& fifo, const juce::MemoryBlock& storage, void* dest, int numBytes) noexcept
        {
            int start1, size1, start2, size2;
            fifo.prepareToRead (numBytes, start1, size1, start2, size2);
            auto* base = static_cast<const char*> (storage.getData());
            auto* to = static_cast<char*> (dest);

            // A null dest still yields the byte count, which is how popInto skips the tail of a
            // record.
            if (to != nullptr)
            {
                if (size1 > 0) std::memcpy (to, base + start1, (size_t) size1);
                if (size2 > 0) std::memcpy (to + size1, base + start2, (size_t) size2);
            }

            return size1 + size2;
        }

    // The fixed four-field records: a, b and c take four bytes each, d four or eight.
        template <typename Last>
        void packFields (char* record, juce::uint32 a, juce::int32 b, juce::int32 c, Last d) noexcept
        {
            // Field by field, because a struct ending in an eight-byte d would usually be padded
            // to 24 bytes; here d starts at offset 12, and memcpy does not mind the alignment.
            std::memcpy (record, &a, 4);
            std::memcpy (record + 4, &b, 4);
            std::memcpy (record + 8, &c, 4);
            std::memcpy (record + 12, &d, sizeof (Last));
        }

        template <typename Last>
        void unpackFields (const char* record, juce::uint32& a, juce::int32& b, juce::int32& c, Last& d) noexcept
        {
            std::memcpy (&a, record, 4);
            std::memcpy (&b, record + 4, 4);
            std::memcpy (&c, record + 8, 4);
            std::memcpy (&d, record + 12, sizeof (Last));
        }
    }

    // Members are initialised in declaration order, so recordCount and recordSize must stay
    // declared ahead of the FIFOs sized from them. Each FIFO and its storage get the same product,
    // which keeps the granted positions inside the block. The storage starts uninitialised.
    RingBuffer::RingBuffer (int numRecords, int size)
        : recordCount (juce::jmax (1, numRecords)),
          recordSize (juce::jmax (1, size)),
          dataFifo (checkedProduct (recordCount, recordSize)),
          dataBytes ((size_t) checkedProduct (recordCount, recordSize), false),
          lengthFifo (checkedProduct (recordCount, 4)),
          lengthBytes ((size_t) checkedProduct (recordCount, 4), false)
    {
    }

    int RingBuffer::getNumEvents() const noexcept
    {
        return lengthFifo.getNumReady() / 4;
    }

    void RingBuffer::writeData (const void* src, int numBytes) noexcept
    {
        dataFifo.finishedWrite (copyIntoFifo (dataFifo, dataBytes, src, numBytes));
    }

    void RingBuffer::readData (void* dest, int numBytes) noexcept
    {
        dataFifo.finishedRead (copyOutOfFifo (dataFifo, dataBytes, dest, numBytes));
    }

    // Room in both FIFOs is checked before the first byte is copied, as a record written halfway
    // could not be taken back. The sizes are added in 64 bits so that two large ints cannot
    // overflow, and a negative size counts as 0.
    bool RingBuffer::push (const void* first, int firstSize, const void* second, int secondSize) noexcept
    {
        firstSize = juce::jmax (0, firstSize);
        secondSize = juce::jmax (0, secondSize);
        const auto total = (juce::int64) firstSize + secondSize;

        if (total > dataFifo.getFreeSpace() || lengthFifo.getFreeSpace() < 4)
            return false;

        // Each piece is published in the data FIFO at once, but the consumer looks for a length
        // first and so does not act on it yet.
        if (firstSize > 0) writeData (first, firstSize);
        if (secondSize > 0) writeData (second, secondSize);

    // The length goes last: publishing it is what makes the record visible.
        const auto length = (juce::int32) total;
        lengthFifo.finishedWrite (copyIntoFifo (lengthFifo, lengthBytes, &length, 4));
        return true;
    }

    bool RingBuffer::push (juce::uint32 a, juce::int32 b, juce::int32 c, juce::int64 d) noexcept
    {
        char record[20];
        packFields (record, a, b, c, d);
        return push (record, (int) sizeof (record), nullptr, 0);
    }

    bool RingBuffer::push (juce::uint32 a, juce::int32 b, juce::int32 c, juce::int32 d) noexcept
    {
        char record[16];
        packFields (record, a, b, c, d);
        return push (record, (int) sizeof (record), nullptr, 0);
    }

    int RingBuffer::popInto (void* dest, int destSize) noexcept
    {
        // Lengths are published four bytes at a time, so fewer than four means that no record is
        // ready.
        if (lengthFifo.getNumReady() < 4)
            return 0;

        juce::int32 length = 0;
        lengthFifo.finishedRead (copyOutOfFifo (lengthFifo, lengthBytes, &length, 4));

    // The producer publishes the bytes before the length, so they are all there; the clamp
    // only protects the storage should that ever not hold.
        length = juce::jlimit (0, dataFifo.getNumReady(), (int) length);

        // A 20-byte record popped into 16 bytes copies 16, skips 4 and returns 20. A destSize of 0
        // or less skips the whole record.
        const auto toCopy = juce::jmin ((int) length, juce::jmax (0, destSize));
        if (toCopy > 0)
            readData (dest, toCopy);
        // The rest must be consumed too, or the next pop would start in the middle of this record.
        if (length > toCopy)
            readData (nullptr, length - toCopy);

        return length;
    }

    int RingBuffer::peekLength() const noexcept
    {
        // Without finishedRead the length stays in the FIFO, so asking again gives the same answer
        // until a record is popped.
        juce::int32 length = 0;
        copyOutOfFifo (lengthFifo, lengthBytes, &length, 4);

        return juce::jlimit (0, dataFifo.getNumReady(), (int) length);
    }

    int RingBuffer::getNextRecordSize() const noexcept
    {
        return lengthFifo.getNumReady() < 4 ? 0 : peekLength();
    }

    int RingBuffer::pop (juce::uint32& a, juce::int32& b, juce::int32& c, juce::int64& d) noexcept
    {
        a = 0;
        b = 0;
        c = 0;
        d = 0;
        // Zeroed so that a record shorter than the layout leaves the missing fields at 0: one of
        // 12 bytes sets a, b and c, and d stays 0.
        char record[20] = {};
        const auto length = popInto (record, (int) sizeof (record));

        if (length > 0)
            unpackFields (record, a, b, c, d);

        return length;
    }

    int RingBuffer::pop (juce::uint32& a, juce::int32& b, juce::int32& c, juce::int32& d) noexcept
    {
        a = 0;
        b = 0;
        c = 0;
        d = 0;
        char record[16] = {};
        // A 20-byte record taken here gives d only the first four of its last eight bytes; the
        // returned 20 tells the caller so.
        const auto length = popInto (record, (int) sizeof (record));

        if (length > 0)
            unpackFields (record, a, b, c, d);

        return length;
    }

    void RingBuffer::clear() noexcept
    {
        // Only the positions go back to the start; the bytes stay. The two resets are separate
        // steps, so a thread running between them would find the FIFOs out of step.
        dataFifo.reset();
        lengthFifo.reset();
    }

    void RingBuffer::touchStorage() noexcept
    {
        // Overwrites the contents but leaves the positions alone, so a record already waiting
        // would be popped as zeros, with length 0.
        dataBytes.fillWith (0);
        lengthBytes.fillWith (0);
    }

} // namespace lumoMemory
