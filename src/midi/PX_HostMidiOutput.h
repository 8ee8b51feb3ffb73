#pragma once

#include <JuceHeader.h>

#include "core/queue/PX_CycleMidiBuffer.h"
#include "midi/PX_MidiMessageFilter.h"
#include "midi/PX_StatusBroadcaster.h"

/** The host's MIDI output: messages queued from any thread leave with the next audio block.

    Producers take the lock in turn; the audio thread is the only consumer of the lock-free
    host queue and takes no lock. */
class PX_HostMidiOutput : public PX_MidiMessageFilter,
                          public PX_StatusBroadcaster
{
public:
    PX_HostMidiOutput();
    ~PX_HostMidiOutput() override = default;

    /** Queues the message unless the filter drops it; lost when the queue is full. */
    void addMessageToHostQueue (const juce::MidiMessage& message);

    /** Audio thread, once per block, after the host input has handled the same buffer:
        spreads the queued messages evenly over the block, then removes what the filter
        drops from the whole buffer. */
    void getMessagesForHost (juce::MidiBuffer& buffer, int numSamples);

    static constexpr int queueRecords = 1024;
    static constexpr int queueRecordSize = 576;

private:
    juce::CriticalSection lock;
    PX_CycleMidiBuffer hostQueue { queueRecords, queueRecordSize };
    juce::MidiBuffer keptEvents;   // audio thread: the buffer without the dropped events

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_HostMidiOutput)
};
