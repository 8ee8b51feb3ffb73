/*
 * Turns the raw bytes of one MIDI message into a line of text by filling placeholder words in
 * fixed templates. The kinds told by the upper four status bits come first, then System Exclusive,
 * notes and Active Sensing, and the first match writes the text and returns. The caller's text
 * stays untouched where no branch matches, and also for null data or a size below 1.
 */
#include "core/utils/lumoUtils.h"
#include "midi/PX_MidiMessageUtils.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    using namespace lumoHLStringDefs;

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

void PX_MidiMessageUtils::toString (const juce::uint8* data, int numBytes, int totalSize, juce::String& text)
{
    if (data == nullptr || numBytes <= 0)
        return;

    const int status = data[0];
    // Reads a missing data byte as 0, so a message cut short is not read past its end.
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
            // The low seven bits come first: data bytes 0x00 and 0x40 give 0 | (64 << 7) = 8192,
            // the wheel's centre.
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
            text = gRealtimeSysExMessage + lumoUtils::Helper::toHexString (data, juce::jmin (numBytes, totalSize), 1).toUpperCase();

        return;
    }

    // A note on with velocity 0 fails this test and gets the note-off text below.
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
