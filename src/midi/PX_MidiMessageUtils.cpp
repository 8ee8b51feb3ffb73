#include "midi/PX_MidiMessageUtils.h"

namespace
{
    // The monitor templates; the upper-case words are replaced by the message's values.
    const juce::String gControllerMessage      ("Control Message: CC | Channel: MC | Value: VA");
    const juce::String gAfterTouchMessage      ("Poly Pressure Message: CC | Channel: MC | Value: VA");
    const juce::String gChannelPressureMessage ("Channel Pressure Message: Channel: MC | Value: VA");
    const juce::String gPitchWheelMessage      ("Pitchwheel Message: Channel: MC | Value: VA");
    const juce::String gNoteOnMessage          ("Note NN On | Channel: MC | Velocity: VE");
    const juce::String gNoteOffMessage         ("Note NN Off | Channel: MC | Velocity: VE");
    const juce::String gActiveSense            ("Active Sense");
    const juce::String gLongSysEx              ("Long SysEx Dump (NUMBYTES Bytes)...");
    const juce::String gRealtimeSysExMessage   ("SysEx Message: ");

    /** Bytes as lower-case hex pairs with a blank after each group of groupSize bytes,
        padded with one leading "0" to an even length. */
    juce::String toHexString (const juce::uint8* data, int numBytes, int groupSize)
    {
        auto text = juce::String::toHexString (data, numBytes, groupSize);

        if ((text.length() & 1) != 0)
            text = "0" + text;

        return text;
    }

    juce::String fill (const juce::String& templ, std::initializer_list<std::pair<const char*, int>> values)
    {
        auto text = templ;

        for (const auto& [word, value] : values)
            text = text.replace (word, juce::String (value));

        return text;
    }

    juce::String noteText (const juce::String& templ, int note, int channel, int velocity)
    {
        return templ.replace ("NN", juce::MidiMessage::getMidiNoteName (note, true, true, 3))
                    .replace ("MC", juce::String (channel))
                    .replace ("VE", juce::String (velocity));
    }
}

void PX_MidiMessageUtils::toString (const juce::MidiMessage& message, juce::String& text)
{
    const int size = message.getRawDataSize();
    toString (message.getRawData(), size, size, text);
}

void PX_MidiMessageUtils::toString (const juce::uint8* data, int numBytes, int totalSize, juce::String& text)
{
    if (data == nullptr || numBytes <= 0)
        return;

    const int status = data[0];
    auto byte = [&] (int index) { return index < numBytes ? (int) (data[index] & 0x7f) : 0; };
    const int channel = (status & 0x0f) + 1;

    switch (status & 0xf0)
    {
        case 0xa0:
            text = fill (gAfterTouchMessage, { { "CC", byte (1) }, { "MC", channel }, { "VA", byte (2) } });
            return;
        case 0xd0:
            text = fill (gChannelPressureMessage, { { "MC", channel }, { "VA", byte (1) } });
            return;
        case 0xe0:
            text = fill (gPitchWheelMessage, { { "MC", channel }, { "VA", byte (1) | (byte (2) << 7) } });
            return;
        case 0xb0:
            text = fill (gControllerMessage, { { "CC", byte (1) }, { "MC", channel }, { "VA", byte (2) } });
            return;
        default:
            break;
    }

    if (status == 0xf0)
    {
        if (totalSize >= longSysExSize)
            text = gLongSysEx.replace ("NUMBYTES", juce::String (totalSize));
        else
            text = gRealtimeSysExMessage + toHexString (data, juce::jmin (numBytes, totalSize), 1).toUpperCase();

        return;
    }

    if ((status & 0xf0) == 0x90 && byte (2) > 0)
    {
        text = noteText (gNoteOnMessage, byte (1), channel, byte (2));
        return;
    }

    if ((status & 0xf0) == 0x80 || (status & 0xf0) == 0x90)
    {
        text = noteText (gNoteOffMessage, byte (1), channel, byte (2));
        return;
    }

    if (status == 0xfe)
        text = gActiveSense;
}
