#pragma once

#include <JuceHeader.h>
#include <memory>

#include "core/queue/PX_MidiHandOff.h"
#include "midi/PX_MidiInputCallback.h"
#include "midi/PX_MidiMessageFilter.h"
#include "midi/PX_StatusBroadcaster.h"
#include "platform/PX_MidiBackend.h"

/** A MIDI input port: a system MIDI input, the host's MIDI input or the on-screen keyboard.

    What passes the port's filter goes to the one PX_MidiInputCallback, which tells the
    ports apart by the source pointer, and becomes the port's status. Messages arrive on
    the backend's MIDI input thread (system inputs), the audio thread (host input) or the
    message thread (keyboard); the callback does its own locking. A host input that hands its
    blocks off (handOffHostBlocks) calls the callback on its hand-off thread instead, so the
    audio thread neither allocates nor waits for what a message causes. The device is opened
    and closed on the message thread. */
class PX_MidiInput : public juce::MidiInputCallback,
                     public PX_MidiMessageFilter,
                     public PX_StatusBroadcaster
{
public:
    /** Opens its devices on the backend, which must outlive the port, from the device list
        the caller read there, so that its indexes and this port's agree. */
    PX_MidiInput (PX_MidiInputCallback* callback, PX_MidiBackend& backend, const juce::Array<PX_MidiDeviceInfo>& devices);

    ~PX_MidiInput() override;

    /** The names of the given devices in their order, then "Disabled": the list every MIDI
        port's device menu shows. Each name is cleaned as PX_NameText::clean does, so the
        name a host's state stores is found again. */
    static juce::StringArray namesWithDisabled (const juce::Array<PX_MidiDeviceInfo>& devices);

    /** Opens system input index (a position in this port's list) and starts it, replacing
        the device held before. False for the "Disabled" index, an index outside the list
        or a device that cannot be opened; the current device is then kept. */
    bool openInput (int index);
    void closeInput();
    bool isOpen() const noexcept { return device != nullptr; }

    /** The framework's device callback, on the MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** The host's MIDI for this block, on the audio thread: filtered events are removed from
        the buffer, the others go to the callback stamped with their sample position (through
        the hand-off thread when there is one). */
    void handleBlockOfMessagesFromHost (juce::MidiBuffer& buffer);

    /** From now on the host's blocks go to a thread of its own, "Host MIDI Input", which
        calls the callback and sets the status; the audio thread only filters and copies the
        bytes. reportLost gets the number of messages lost when the host sent more than the
        hand-off holds before its thread could take them. Message thread, before the first
        block. */
    void handOffHostBlocks (PX_MidiHandOff::ReportLost reportLost);
    /** Ends the hand-off thread: what still waits is discarded and the callback is not called
        from it any more. Message thread. */
    void stopHandOff();

    /** The on-screen keyboard's notes; ignored unless called on the message thread. */
    void injectNoteOnFromOSKeyboard (int channel, int note, float velocity);
    void injectNoteOffFromOSKeyboard (int channel, int note);

    static const char* const disabledDeviceName;   // "Disabled"

private:
    void handleFromKeyboard (const juce::MidiMessage& message);

    PX_MidiInputCallback* callback;
    PX_MidiBackend& backend;
    juce::Array<PX_MidiDeviceInfo> devices;
    juce::StringArray deviceNames;
    std::unique_ptr<PX_MidiBackend::Input> device;

    juce::MidiBuffer keptEvents;   // audio thread: the host block without the dropped events
    std::unique_ptr<PX_MidiHandOff> handOff;   // set before the first block, kept to the end

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiInput)
};
