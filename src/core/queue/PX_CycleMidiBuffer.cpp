/*
 * Packs each MIDI message into one ring-buffer record, stamp first and raw bytes after it, and
 * unpacks it on the consumer side. The add operations all go through pushRecord and differ in the
 * stamp: a message keeps its own, a buffer event gets its sample position as a double, and the
 * consumer receives either one unconverted. getNextMessage rebuilds the message by way of scratch,
 * which the producer side never touches.
 */
#include "core/queue/PX_CycleMidiBuffer.h"

// Scratch starts at one record's size, at least 16 bytes; getNextMessage grows it when a record is
// larger.
PX_CycleMidiBuffer::PX_CycleMidiBuffer (int numRecords, int recordSize)
    : ringBuffer (numRecords, recordSize),
      scratch ((size_t) juce::jmax (16, recordSize), false)
{
}

PX_CycleMidiBuffer::~PX_CycleMidiBuffer() = default;

bool PX_CycleMidiBuffer::pushRecord (double timeStamp, const juce::uint8* data, int numBytes) noexcept
{
    // Keeps stamp-only records out of the queue; the caller sees the same false as for a full one.
    if (data == nullptr || numBytes <= 0)
        return false;

    char stamp[sizeof (double)];
    std::memcpy (stamp, &timeStamp, sizeof (double));
    return ringBuffer.push (stamp, (int) sizeof (double), data, numBytes);
}

bool PX_CycleMidiBuffer::addMidiMessage (const juce::MidiMessage& message)
{
    return pushRecord (message.getTimeStamp(), message.getRawData(), message.getRawDataSize());
}

bool PX_CycleMidiBuffer::addMidiBuffer (const juce::MidiBuffer& buffer)
{
    // Events pushed before a refused one stay queued; an empty buffer gives true.
    for (const auto metadata : buffer)
        if (! pushRecord ((double) metadata.samplePosition, metadata.data, metadata.numBytes))
            return false;

    return true;
}

bool PX_CycleMidiBuffer::addMidiEvent (const juce::uint8* data, int numBytes, int samplePosition) noexcept
{
    return pushRecord ((double) samplePosition, data, numBytes);
}

bool PX_CycleMidiBuffer::getNextMessage (juce::MidiMessage& message)
{
    while (ringBuffer.getNumEvents() > 0)
    {
        const auto size = ringBuffer.getNextRecordSize();
        scratch.ensureSize ((size_t) juce::jmax (1, size), false);
        // A three-byte note-on comes back as 11 bytes, 8 of stamp and 3 of message. A length of 8
        // or less, zero included, moves the loop on to the next record.
        const auto length = juce::jmin (size, ringBuffer.popInto (scratch.getData(), size));

        // A record without message bytes carries nothing; the add operations never write one.
        if (length <= (int) sizeof (double))
            continue;

        double timeStamp = 0.0;
        std::memcpy (&timeStamp, scratch.getData(), sizeof (double));
        // Copy-assigned on purpose: the framework's move assignment would not free the SysEx
        // bytes that the caller's message may still hold.
        const juce::MidiMessage popped (static_cast<const char*> (scratch.getData()) + sizeof (double),
                                        length - (int) sizeof (double), timeStamp);
        message = popped;
        return true;
    }

    return false;
}

int PX_CycleMidiBuffer::getNumMidiMessages() const noexcept
{
    return ringBuffer.getNumEvents();
}

void PX_CycleMidiBuffer::touchStorage() noexcept
{
    ringBuffer.touchStorage();
}

void PX_CycleMidiBuffer::reserveTouched (juce::MidiBuffer& buffer, int numBytes)
{
    buffer.ensureSize ((size_t) juce::jmax (0, numBytes));
    // ensureSize only reserves; inserting zeros is what writes the pages. The clear after it also
    // drops events the buffer already held, so call this before filling it.
    buffer.data.insertMultiple (0, 0, numBytes);
    buffer.clear();   // keeps the storage
}
