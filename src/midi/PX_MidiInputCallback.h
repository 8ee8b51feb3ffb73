#pragma once

#include <JuceHeader.h>

class PX_MidiInput;

/** Every input port hands what its filter lets pass to this one callback; the source
    tells the ports apart. Called on the MIDI input threads (system inputs), the audio
    thread (the host input) and the message thread (the on-screen keyboard), so the
    implementation does its own locking. */
class PX_MidiInputCallback
{
public:
    virtual ~PX_MidiInputCallback() = default;
    virtual void handleMidiInputMessages (PX_MidiInput* source, const juce::MidiMessage& message) = 0;
};
