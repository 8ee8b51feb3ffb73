#pragma once

#include <JuceHeader.h>
#include <atomic>

/** The message filter of a MIDI port: one atomic flag word whose bits name the kinds of
    message the port drops.

    bit 0 (1): note off and note on; bit 1 (2): polyphonic pressure and control change;
    bit 2 (4): System Exclusive; bit 3 (8): program change, channel pressure, pitch wheel
    and every system message from 0xF1 to 0xFD and 0xFF. Active Sensing is always dropped.

    Threads: the setters run on the message thread, the tests on the port's own thread. */
class PX_MidiMessageFilter
{
public:
    PX_MidiMessageFilter() = default;
    virtual ~PX_MidiMessageFilter() = default;

    // clang-format off
    void setNoteFilter (bool shouldFilter) noexcept     { setBit (noteBit, shouldFilter); }
    void setCtrlFilter (bool shouldFilter) noexcept     { setBit (controllerBit, shouldFilter); }
    void setSysExFilter (bool shouldFilter) noexcept    { setBit (sysExBit, shouldFilter); }
    // clang-format on
    void setRealTimeFilter (bool shouldFilter) noexcept { setBit (realTimeBit, shouldFilter); }

    bool isFilteringNoteMessages() const noexcept { return (getFilterFlags() & noteBit) != 0; }

    /** The whole flag word, as the host state stores it. */
    int getFilterFlags() const noexcept { return flags.load(); }
    /** Replaces the whole word at once; gives the previous word. */
    int setFilterFlags (int newFlags) noexcept { return flags.exchange (newFlags); }

    /** True when the message is to be dropped. A message without a status byte never is. */
    bool searchFilterForEvent (const juce::MidiMessage& message) const noexcept;

    /** The same test on raw bytes. */
    static bool isDroppedBy (int filterFlags, const juce::uint8* data, int numBytes) noexcept;

    /** Leaves in buffer only the events the flags keep, building the result in keptEvents
        (which should have room reserved, so the audio thread does not allocate) and copying
        it back; keptEvents keeps its own storage. */
    static void removeDroppedEvents (int filterFlags, juce::MidiBuffer& buffer, juce::MidiBuffer& keptEvents);

    enum FlagBits
    {
        noteBit = 1,
        controllerBit = 2,
        sysExBit = 4,
        realTimeBit = 8
    };

private:
    void setBit (int bit, bool shouldBeSet) noexcept
    {
        if (shouldBeSet)
            flags.fetch_or (bit);
        else
            flags.fetch_and (~bit);
    }

    std::atomic<int> flags { 0 };

    JUCE_DECLARE_NON_COPYABLE (PX_MidiMessageFilter)
};
