#pragma once

#include <JuceHeader.h>
#include <atomic>

/** The MIDI input splitter settings of one Multi: which message types (bit 0 notes,
    bit 1 controllers) received for a target part are copied to the other target parts.

    The targets are changed on the message thread and read on the queue thread under the
    splitter's lock; the mask is a single byte written on the message thread. */
class MidiChannelSplitter
{
public:
    MidiChannelSplitter() = default;
    MidiChannelSplitter (const MidiChannelSplitter& other);
    MidiChannelSplitter& operator= (const MidiChannelSplitter& other);

    /** ORs the bits in; only clear() removes bits. */
    void setMessageType (juce::uint8 mask) noexcept { messageType.fetch_or (mask); }
    juce::uint8 getMessageType() const noexcept { return messageType.load(); }
    bool isProcessingNoteMessages() const noexcept { return (getMessageType() & 1) != 0; }
    bool isProcessingControllerMessages() const noexcept { return (getMessageType() & 2) != 0; }

    /** Empties the targets and the mask. */
    void clear();
    /** Appends the part (0..15) unless it is a target already. */
    void addTargetPart (unsigned int part);
    int getNumTargetParts() const;
    /** The i-th target, 0 outside the list. */
    unsigned int getTargetPart (int i) const;
    bool contains (unsigned int part) const;
    const juce::Array<unsigned int>& getTargetParts() const noexcept { return targetParts; }

private:
    std::atomic<juce::uint8> messageType { 0 };
    juce::Array<unsigned int> targetParts;
    juce::CriticalSection lock;
};
