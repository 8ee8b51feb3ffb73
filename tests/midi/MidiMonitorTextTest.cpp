/*
 * Checks the text that the MIDI monitor shows for a message. Each message is passed on as raw
 * bytes and the result compared with the full expected line, so the wording, the spacing and the
 * numbering of channels and notes are all fixed here. Messages without a text of their own must
 * leave the caller's string alone.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "midi/PX_MidiMessageUtils.h"

namespace
{
    // totalSize counts the F0 and F7 at the ends, so it must be at least 2. With 1, the F7 would
    // overwrite the F0.
    juce::MidiMessage sysExOfSize (int totalSize)
    {
        std::vector<juce::uint8> data ((size_t) totalSize, 0x11);
        data.front() = 0xF0;
        data.back() = 0xF7;
        return juce::MidiMessage (data.data(), totalSize);
    }

    /** The text as a port makes it: from the message's bytes. */
    void monitorText (const juce::MidiMessage& message, juce::String& text)
    {
        const int size = message.getRawDataSize();
        PX_MidiMessageUtils::toString (message.getRawData(), size, size, text);
    }

    juce::String textOf (const juce::MidiMessage& message)
    {
        juce::String text;
        monitorText (message, text);
        return text;
    }
}

TEST (MidiMonitorText, EachKindOfMessageFillsItsTemplate)
{
    const std::vector<juce::uint8> sixBytes { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    const std::vector<juce::uint8> fiveBytes { 0xF0, 0x7E, 0x7F, 0x09, 0xF7 };

    struct Case
    {
        juce::MidiMessage message;
        juce::String expected;
    };
    // Note names put 60 at C3, so 0 is C-2. A note on with velocity 0 reads as Off. The hex text
    // of n bytes has 3n - 1 characters and gets a leading 0 when that is odd: six bytes give 17
    // and start with "0F0", five give 14 and start with "F0".
    const Case cases[] = {
        // clang-format off
        { juce::MidiMessage::controllerEvent (1, 7, 100),        "Control Message: 7 | Channel: 1 | Value: 100" },
        { juce::MidiMessage::aftertouchChange (16, 2, 64),       "Poly Pressure Message: 2 | Channel: 16 | Value: 64" },
        { juce::MidiMessage::channelPressureChange (3, 90),      "Channel Pressure Message: Channel: 3 | Value: 90" },
        { juce::MidiMessage::pitchWheel (2, 16383),              "Pitchwheel Message: Channel: 2 | Value: 16383" },
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),  "Note C3 On | Channel: 1 | Velocity: 100" },
        { juce::MidiMessage::noteOn (10, 60, (juce::uint8) 0),   "Note C3 Off | Channel: 10 | Velocity: 0" },
        { juce::MidiMessage::noteOff (4, 61, (juce::uint8) 33),  "Note C#3 Off | Channel: 4 | Velocity: 33" },
        { juce::MidiMessage::noteOn (1, 0, (juce::uint8) 1),     "Note C-2 On | Channel: 1 | Velocity: 1" },
        { juce::MidiMessage (sixBytes.data(), 6),                "SysEx Message: 0F0 7E 7F 09 01 F7" },
        { juce::MidiMessage (fiveBytes.data(), 5),               "SysEx Message: F0 7E 7F 09 F7" },
        { sysExOfSize (100),                                     "Long SysEx Dump (100 Bytes)..." },
        { sysExOfSize (267),                                     "Long SysEx Dump (267 Bytes)..." },
        { juce::MidiMessage (0xFE),                              "Active Sense" },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (textOf (c.message), c.expected);
    }
}

TEST (MidiMonitorText, ShortSysExUpToNinetyNineBytes)
{
    // An odd number of bytes gives an even-length hex text: no padding digit.
    const auto text = textOf (sysExOfSize (99));
    EXPECT_TRUE (text.startsWith ("SysEx Message: F0 11 11"));
    EXPECT_TRUE (text.endsWith ("11 F7"));
    // 99 bytes are the longest dump written out in full; 100 get the short notice instead. 99 * 3
    // - 1 = 296 hex characters and spaces follow the prefix.
    EXPECT_EQ (text.length(), juce::String ("SysEx Message: ").length() + 99 * 3 - 1);
}

TEST (MidiMonitorText, MessagesWithoutATemplateKeepTheCallersText)
{
    const juce::MidiMessage cases[] = {
        juce::MidiMessage::programChange (1, 5),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage::songPositionPointer (16),
        juce::MidiMessage::midiStop(),
    };

    for (const auto& message : cases)
    {
        SCOPED_TRACE (message.getDescription());
        // Text that is already there shows whether the call touches the string at all. An empty
        // result alone could also mean that it had been cleared.
        juce::String text ("unchanged");
        monitorText (message, text);
        EXPECT_EQ (text, "unchanged");
        EXPECT_EQ (textOf (message), "");
    }
}
