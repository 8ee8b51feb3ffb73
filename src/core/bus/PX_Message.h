#pragma once

#include <JuceHeader.h>

/** A message posted to the processor, the application manager or a program list view.

    To the processor, kind 0 reports a change of a host parameter (index = VST index,
    value = host value 0..1). To the application manager, kinds 0..4 open the keyboard
    input, data input, data output, clock output and time-code output (index = port id,
    value = filter flags). To a list view, kind 1 selects the row index (value 1: that
    row alone, scrolled into view; 0: added to the selection). */
class PX_Message : public juce::Message
{
public:
    PX_Message (int kind, int index, float value) noexcept
        : messageKind (kind), messageIndex (index), messageValue (value) {}

    /** The kinds, by receiver. */
    // clang-format off
    static constexpr int hostParameterChange = 0;   // to the processor
    static constexpr int openKeyboardInput   = 0;   // to the application manager: a port role
    static constexpr int openDataInput       = 1;
    static constexpr int openDataOutput      = 2;
    static constexpr int openClockOutput     = 3;
    static constexpr int openTimecodeOutput  = 4;
    static constexpr int selectRow           = 1;   // to a program list view (index = row; value 1:
                                                    // that row alone, scrolled to; 0: added)
    // clang-format on

    int getMessageKind() const noexcept { return messageKind; }
    int getIndex() const noexcept { return messageIndex; }
    float getValue() const noexcept { return messageValue; }

    const int messageKind;
    const int messageIndex;
    const float messageValue;
};
