/*
 * Checks the bit mask that decides which MIDI messages are dropped. The tests build messages from
 * raw bytes, try them against all 16 combinations of the four flags, and then check that the
 * setters and the mask as a whole agree. A result of true means that the message is dropped.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "midi/PX_MidiMessageFilter.h"

namespace
{
    juce::MidiMessage raw (std::initializer_list<int> bytes)
    {
        std::vector<juce::uint8> data;

        for (auto b : bytes)
            data.push_back ((juce::uint8) b);

        return juce::MidiMessage (data.data(), (int) data.size());
    }
}

TEST (MidiMessageFilter, EachFlagDropsItsKindsOfMessage)
{
    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        // Exactly one bit governs each kind: 1 for notes, 2 for controllers and poly pressure, 4
        // for SysEx, 8 for the remaining kinds in the table. The low half of a channel status is
        // the channel, so 0x8F is a note off on channel 16.
        int droppingFlag;
    };

    const Case cases[] = {
        // clang-format off
        { "note on",           raw ({ 0x90, 60, 100 }),           1 },
        { "note off",          raw ({ 0x8F, 60, 0 }),             1 },
        { "poly pressure",     raw ({ 0xA0, 2, 64 }),             2 },
        { "controller",        raw ({ 0xB3, 7, 100 }),            2 },
        { "sysex",             raw ({ 0xF0, 0x7E, 0x01, 0xF7 }),  4 },
        { "program change",    raw ({ 0xC0, 5 }),                 8 },
        { "channel pressure",  raw ({ 0xD0, 5 }),                 8 },
        { "pitch wheel",       raw ({ 0xE0, 0, 64 }),             8 },
        { "quarter frame",     raw ({ 0xF1, 0x12 }),              8 },
        { "song position",     raw ({ 0xF2, 0, 0 }),              8 },
        { "clock",             raw ({ 0xF8 }),                    8 },
        { "continue",          raw ({ 0xFB }),                    8 },
        { "stop",              raw ({ 0xFC }),                    8 },
        { "reset",             raw ({ 0xFF }),                    8 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Trying every mask also shows that no other bit has an effect. With flags 5, notes and
        // SysEx are dropped while a controller passes.
        for (int flags = 0; flags < 16; ++flags)
        {
            PX_MidiMessageFilter filter;
            filter.setFilterFlags (flags);
            EXPECT_EQ (filter.searchFilterForEvent (c.message), (flags & c.droppingFlag) != 0) << "flags " << flags;
        }
    }
}

TEST (MidiMessageFilter, ActiveSensingAlwaysDroppedDataBytesNever)
{
    for (int flags = 0; flags < 16; ++flags)
    {
        SCOPED_TRACE (flags);
        PX_MidiMessageFilter filter;
        filter.setFilterFlags (flags);
        EXPECT_TRUE (filter.searchFilterForEvent (raw ({ 0xFE })));
        // Bytes without a leading status go straight to the static check. The temporary vector
        // lives until the call returns, so its data() stays valid for that long.
        EXPECT_FALSE (PX_MidiMessageFilter::isDroppedBy (flags, std::vector<juce::uint8> { 0x40, 0x10 }.data(), 2));
    }
}

TEST (MidiMessageFilter, SettersChangeOnlyTheirBit)
{
    PX_MidiMessageFilter filter;
    EXPECT_EQ (filter.getFilterFlags(), 0);

    filter.setSysExFilter (true);
    filter.setNoteFilter (true);
    EXPECT_EQ (filter.getFilterFlags(), 5);
    EXPECT_TRUE (filter.isFilteringNoteMessages());

    filter.setNoteFilter (false);
    filter.setRealTimeFilter (true);
    filter.setCtrlFilter (true);
    EXPECT_EQ (filter.getFilterFlags(), 14);

    // The bits 4, 8 and 2 set so far add up to 14. Setting the whole mask returns this old value
    // and replaces it, so only bit 1 remains.
    EXPECT_EQ (filter.setFilterFlags (1), 14);
    EXPECT_EQ (filter.getFilterFlags(), 1);
}
