#pragma once

#include <JuceHeader.h>
#include <memory>

#include "core/queue/PX_CycleMidiBuffer.h"
#include "midi/PX_MidiMessageFilter.h"
#include "midi/PX_StatusBroadcaster.h"
#include "platform/PX_MidiBackend.h"

/** A system MIDI output port with its own sending thread, "Midi Output Thread".

    Callers only queue: messages through sendMidiMessageNow (filtered; the queue thread,
    the SysEx job thread, the message thread) and blocks of MIDI clock and time code
    through sendBlockOfMidiMessages (not filtered; the audio thread). The producers take
    the port lock in turn; the output thread is the only consumer of both lock-free queues
    and takes no port lock. The device is swapped on the message thread under a separate
    device lock that the output thread holds while it sends one message, so a close never
    pulls the device away in the middle of a send and the audio thread never waits for it.

    The thread runs from construction to destruction, with or without a device. */
class PX_MidiOutput : public PX_MidiMessageFilter,
                      public PX_StatusBroadcaster,
                      public juce::Thread
{
public:
    /** Opens its devices on the backend, which must outlive the port, from the device list
        the caller read there, so that its indexes and this port's agree. */
    PX_MidiOutput (PX_MidiBackend& backend, const juce::Array<PX_MidiDeviceInfo>& devices);

    ~PX_MidiOutput() override;

    /** Closes the current device, then opens system output index; true when a device is
        open afterwards. The "Disabled" index and indexes outside the list open nothing. */
    bool openOutput (int index);
    void closeOutput();
    bool isOpen() const;

    /** Queues one message unless the filter drops it; a message that does not fit is lost. */
    void sendMidiMessageNow (const juce::MidiMessage& message);

    /** Queues a block (stamped with its sample positions) without filtering it, up to the
        first event that does not fit. The sample rate does not change how it is sent. */
    void sendBlockOfMidiMessages (const juce::MidiBuffer& block, int sampleRate);

    void run() override;

    static constexpr int queueRecords = 1024;
    static constexpr int queueRecordSize = 576;

private:
    void sendMessageNowInternal (const juce::MidiMessage& message);

    PX_MidiBackend& backend;
    juce::Array<PX_MidiDeviceInfo> devices;
    juce::StringArray deviceNames;
    juce::CriticalSection portLock;
    PX_CycleMidiBuffer blockQueue { queueRecords, queueRecordSize };
    PX_CycleMidiBuffer messageQueue { queueRecords, queueRecordSize };
    juce::CriticalSection deviceLock;
    std::unique_ptr<PX_MidiBackend::Output> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiOutput)
};
