/*
 * Checks a byte ring that stores records of varying length, and the MIDI buffer with the same
 * record-by-record behaviour. A push writes one or two pieces as a single record or refuses it
 * whole; the reader asks for the next length and then pops the bytes. Two limits apply at once,
 * the number of records and the number of data bytes, and each holds one less than its dimension.
 * The concurrency tests use one producer and one consumer thread, and both yield and try again
 * when the ring is full or empty.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/queue/RingBuffer.h"
#include "core/queue/PX_CycleMidiBuffer.h"

#include <thread>

namespace
{
    // As the MIDI buffer takes its records: the length first, then the bytes.
    juce::MemoryBlock popRecord (lumoMemory::RingBuffer& buffer)
    {
        juce::MemoryBlock record ((size_t) buffer.getNextRecordSize());
        // Asking for the size leaves the record in the ring; this call takes it out and has to
        // return the length that was announced.
        const auto length = buffer.popInto (record.getData(), (int) record.getSize());
        EXPECT_EQ ((size_t) length, record.getSize());
        return record;
    }
}

TEST (RingBuffer, HoldsOneRecordLessThanDimensioned)
{
    // The first two values set up the ring, records times bytes per record. The last two are the
    // length actually pushed and how many such records must fit.
    struct Case
    {
        int records;
        int size;
        int pushSize;
        int accepted;
    };
    // With 4 x 20 the ring has 80 bytes and can fill 79 of them: three records of 20 take 60, and
    // 19 are too few for a fourth. Records of one byte would fit 79 times, but the lengths have
    // room for only three. A ring of one record can hold none.
    const Case cases[] = {
        { 48, 16, 16, 47 },  // the undo ring
        { 564, 20, 20, 563 }, // a value-queue lane
        { 4, 20, 20, 3 },
        { 4, 20, 1, 3 },     // short records: the length FIFO is the limit
        { 1, 20, 20, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.records) + " x " + juce::String (c.size) + ", records of " + juce::String (c.pushSize));
        lumoMemory::RingBuffer buffer (c.records, c.size);
        juce::MemoryBlock record ((size_t) c.pushSize, true);
        auto push = [&] { return buffer.push (record.getData(), c.pushSize, nullptr, 0); };

        int accepted = 0;
        // The extra five attempts show that the refusal lasts, and they end the loop even if push
        // never refused.
        while (accepted < c.records + 5 && push())
            ++accepted;

        EXPECT_EQ (accepted, c.accepted);
        EXPECT_EQ (buffer.getNumEvents(), c.accepted);

        // The ring of one record never accepts anything, so there is nothing to pop.
        if (c.accepted > 0)
        {
            EXPECT_EQ (popRecord (buffer).getSize(), (size_t) c.pushSize);
            EXPECT_TRUE (push()) << "one pop makes room for one more";
            EXPECT_FALSE (push());
        }
    }
}

TEST (RingBuffer, RefusesARecordThatDoesNotFitTheDataBytes)
{
    // The four values of a push take 4 + 4 + 4 + 8 = 20 bytes, which is exactly one record of this
    // ring.
    lumoMemory::RingBuffer buffer (4, 20);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (buffer.push ((juce::uint32) i, 1, 2, (juce::int64) 3));

    // 80 bytes of storage, 60 used, 19 free: a fourth 20-byte record must be refused whole.
    EXPECT_FALSE (buffer.push (9u, 9, 9, (juce::int64) 9));
    EXPECT_EQ (buffer.getNumEvents(), 3);

    // The pieces of a record count together: refused whole, nothing of the first is written.
    const juce::MemoryBlock stamp (8, true), bytes (72, true);
    lumoMemory::RingBuffer big (4, 20);
    EXPECT_FALSE (big.push (stamp.getData(), 8, bytes.getData(), 72)) << "larger than the storage can ever hold";
    // After the refusal neither the count nor the next size may show a trace of the record.
    EXPECT_EQ (big.getNumEvents(), 0);
    EXPECT_EQ (big.getNextRecordSize(), 0);
    // 8 + 71 = 79 bytes is the largest record this ring can hold, well above the 20 it was
    // dimensioned with. That size sets the total storage and is no limit for a single record.
    EXPECT_TRUE (big.push (stamp.getData(), 8, bytes.getData(), 71));
    EXPECT_EQ (popRecord (big).getSize(), 79u);
}

TEST (RingBuffer, FixedRecordsRoundTripAcrossTheWrapPoint)
{
    lumoMemory::RingBuffer events (5, 20);
    lumoMemory::RingBuffer undo (5, 16);

    // Each ring has room for five records, so 20 rounds of push and pop take the positions around
    // it four times.
    for (int round = 0; round < 20; ++round)
    {
        // The value needs more than 32 bits, and the first field below has its top bit set, so a
        // narrowed or sign-changed field would not compare equal.
        const auto big = (juce::int64) 0x123456789aLL * (round + 1);
        ASSERT_TRUE (events.push ((juce::uint32) (0x80000000u + (unsigned) round), -round, round * 3, big));
        ASSERT_TRUE (undo.push ((juce::uint32) round, -round, round * 2, -7));

        // Preset to values the pops have to overwrite; in round 0 the first ring must turn b and c
        // into 0.
        juce::uint32 a = 1;
        juce::int32 b = 1, c = 1;
        juce::int64 d = 1;
        juce::int32 d16 = 1;
        ASSERT_EQ (events.pop (a, b, c, d), 20);
        EXPECT_EQ (a, 0x80000000u + (unsigned) round);
        EXPECT_EQ (b, -round);
        EXPECT_EQ (c, round * 3);
        EXPECT_EQ (d, big);

        // The type of the last argument selects the record layout: a 32-bit value makes it 16
        // bytes, the 64-bit one above 20. It has to match what was pushed.
        ASSERT_EQ (undo.pop (a, b, c, d16), 16);
        EXPECT_EQ (a, (juce::uint32) round);
        EXPECT_EQ (d16, -7);
    }

    juce::uint32 a = 5;
    juce::int32 b = 5, c = 5;
    juce::int64 d = 5;
    EXPECT_EQ (events.pop (a, b, c, d), 0);
    EXPECT_EQ (a, 0u) << "an empty pop clears the outputs";
    EXPECT_EQ (d, 0);

    char untouched[] = "abc";
    EXPECT_EQ (events.getNextRecordSize(), 0);
    // Unlike the typed pop, which clears its outputs, an empty raw pop leaves the caller's memory
    // as it was.
    EXPECT_EQ (events.popInto (untouched, 3), 0);
    EXPECT_STREQ (untouched, "abc");
}

TEST (RingBufferConcurrency, RecordsArriveWholeAndInOrder)
{
    lumoMemory::RingBuffer buffer (64, 24);
    constexpr int total = 200000;

    std::thread producer ([&] {
        juce::HeapBlock<juce::uint8> bytes (40);
        // The index moves on only after a successful push, so a refused record is tried again and
        // the order is kept.
        for (int i = 0; i < total;)
        {
            // Variable lengths so records straddle the wrap point in every possible way.
            const int length = 1 + (i % 40);
            for (int k = 0; k < length; ++k)
                bytes[k] = (juce::uint8) (i + k);

            // In two pieces, as a time stamp and its message go in.
            const int first = juce::jmin (length, 3);
            if (buffer.push (bytes.get(), first, bytes.get() + first, length - first))
                ++i;
            else
                std::this_thread::yield();
        }
    });

    juce::MemoryBlock record (40);
    int received = 0;
    // One flag instead of an expectation per byte. The loop goes on after a mismatch, because the
    // producer would otherwise wait for room forever and the join would never return.
    bool intact = true;

    while (received < total)
    {
        // Zero means empty. As this is the only consumer, the record measured here is still the
        // next one when it is popped below.
        const auto size = buffer.getNextRecordSize();
        if (size == 0)
        {
            std::this_thread::yield();
            continue;
        }

        const auto length = buffer.popInto (record.getData(), size);
        intact = intact && length == size;
        // The length follows from the running number, as in the producer, so a lost or swapped
        // record is noticed even if its bytes are intact.
        intact = intact && length == 1 + (received % 40);
        for (int k = 0; k < length && intact; ++k)
            intact = static_cast<const juce::uint8*> (record.getData())[k] == (juce::uint8) (received + k);

        ++received;
    }

    producer.join();
    EXPECT_TRUE (intact);
    EXPECT_EQ (buffer.getNumEvents(), 0);
}

TEST (CycleMidiBuffer, HoldsOneMessageLessThanDimensionedHoweverShort)
{
    // A note message is 3 bytes plus an 8-byte time stamp, so 1023 of them take 11253 bytes, far
    // less than 1024 * 576. The message count is the limit here, not the data.
    PX_CycleMidiBuffer buffer (1024, 576);
    int accepted = 0;

    while (accepted < 2000 && buffer.addMidiMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)))
        ++accepted;

    EXPECT_EQ (accepted, 1023);
    EXPECT_EQ (buffer.getNumMidiMessages(), 1023);
}

TEST (CycleMidiBuffer, MessagesComeBackWithTheirBytesAndTimeStamps)
{
    PX_CycleMidiBuffer buffer (16, 576);

    juce::HeapBlock<juce::uint8> dump (267);
    dump[0] = 0xf0;
    // The mask keeps the bytes between the start and end markers below 0x80, as SysEx data
    // requires.
    for (int i = 1; i < 266; ++i)
        dump[i] = (juce::uint8) (i & 0x7f);
    dump[266] = 0xf7;

    // Three lengths, 267, 3 and 1 bytes, each with its own time stamp, so a mixed-up record
    // boundary would spoil the following message.
    const juce::MidiMessage messages[] = {
        juce::MidiMessage (dump.get(), 267, 12.5),
        juce::MidiMessage::controllerEvent (3, 74, 12).withTimeStamp (99.0),
        juce::MidiMessage (0xf8, 0.25),
    };

    for (const auto& m : messages)
        ASSERT_TRUE (buffer.addMidiMessage (m));

    // One message reused for every pop, as the output threads do: a SysEx message popped
    // into it first must not leak when the next pop replaces it (a leak-checking run reports that).
    juce::MidiMessage out;
    for (const auto& expected : messages)
    {
        ASSERT_TRUE (buffer.getNextMessage (out));
        EXPECT_EQ (out.getRawDataSize(), expected.getRawDataSize());
        EXPECT_EQ (std::memcmp (out.getRawData(), expected.getRawData(), (size_t) out.getRawDataSize()), 0);
        EXPECT_DOUBLE_EQ (out.getTimeStamp(), expected.getTimeStamp());
    }

    auto untouched = juce::MidiMessage::noteOff (2, 10);
    // With nothing left the call returns false and must not touch the message passed in.
    EXPECT_FALSE (buffer.getNextMessage (untouched));
    EXPECT_TRUE (untouched.isNoteOff());
}

TEST (CycleMidiBuffer, AddMidiBufferStopsAtTheFirstMessageThatDoesNotFit)
{
    // 4 records of 16 bytes: the data FIFO holds 63 bytes, each note takes 11.
    PX_CycleMidiBuffer buffer (4, 16);
    juce::MidiBuffer input;
    for (int i = 0; i < 6; ++i)
        input.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 90), i * 10);

    // By bytes, five notes of 11 would fit into 63, but four records leave room for only three
    // messages. The fourth is refused, and the earlier ones stay in the buffer.
    EXPECT_FALSE (buffer.addMidiBuffer (input));
    EXPECT_EQ (buffer.getNumMidiMessages(), 3);

    for (int i = 0; i < 3; ++i)
    {
        juce::MidiMessage out;
        ASSERT_TRUE (buffer.getNextMessage (out));
        EXPECT_EQ (out.getNoteNumber(), 40 + i);
        EXPECT_DOUBLE_EQ (out.getTimeStamp(), i * 10.0) << "stamped with its sample position";
    }

    juce::MidiBuffer small;
    small.addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0);
    // The loop above emptied the buffer, so a refused call must not keep later ones from
    // succeeding.
    EXPECT_TRUE (buffer.addMidiBuffer (small));
}

TEST (CycleMidiBufferConcurrency, SysExAndShortMessagesSurviveAConcurrentConsumer)
{
    PX_CycleMidiBuffer buffer (32, 64);
    constexpr int total = 20000;

    std::thread producer ([&] {
        juce::uint8 sysex[12] = { 0xf0, 0x00, 0x20, 0x33, 0x01, 0, 0, 0, 0, 0, 0, 0xf7 };
        for (int i = 0; i < total;)
        {
            bool ok;
            // One message in three is SysEx, so long and short records alternate in the ring. Both
            // kinds carry the low seven bits of the running number, and the time stamp carries all
            // of it.
            if (i % 3 == 0)
            {
                sysex[6] = (juce::uint8) (i & 0x7f);
                ok = buffer.addMidiMessage (juce::MidiMessage (sysex, 12, (double) i));
            }
            else
            {
                ok = buffer.addMidiMessage (juce::MidiMessage::controllerEvent (1, 7, i & 0x7f).withTimeStamp ((double) i));
            }

            if (ok)
                ++i;
            else
                std::this_thread::yield();
        }
    });

    int received = 0;
    bool inOrder = true;
    while (received < total)
    {
        juce::MidiMessage m;
        if (! buffer.getNextMessage (m))
        {
            std::this_thread::yield();
            continue;
        }

        // The time stamp proves the order, and the payload proves that the bytes belong to that
        // stamp: message 300 is SysEx, as 300 % 3 is 0, and carries 300 & 0x7f = 44.
        inOrder = inOrder && (int) m.getTimeStamp() == received
                  && (received % 3 == 0 ? (m.isSysEx() && m.getRawData()[6] == (received & 0x7f))
                                        : (m.isController() && m.getControllerValue() == (received & 0x7f)));
        // Counted even after a mismatch, so the ring keeps draining and the producer can finish.
        ++received;
    }

    producer.join();
    EXPECT_TRUE (inOrder);
}
