/*
 * Guards the target list with a lock per splitter, while the message mask is atomic and needs
 * none.
 */
#include "core/programs/MidiChannelSplitter.h"

MidiChannelSplitter::MidiChannelSplitter (const MidiChannelSplitter& other)
{
    *this = other;
}

MidiChannelSplitter& MidiChannelSplitter::operator= (const MidiChannelSplitter& other)
{
    if (&other == this)
        return *this;

    juce::Array<unsigned int> copy;
    {
        // The other's list is copied out before our own lock is taken; holding both could deadlock
        // two splitters assigned to each other.
        const juce::ScopedLock sl (other.lock);
        copy = other.targetParts;
    }

    const juce::ScopedLock sl (lock);
    targetParts = std::move (copy);
    messageType = other.messageType.load();
    return *this;
}

void MidiChannelSplitter::clear()
{
    const juce::ScopedLock sl (lock);
    targetParts.clearQuick();
    // clearQuick keeps the allocated storage, so this call gives it back.
    targetParts.minimiseStorageOverheads();
    messageType = 0;
}

void MidiChannelSplitter::addTargetPart (unsigned int part)
{
    const juce::ScopedLock sl (lock);
    targetParts.addIfNotAlreadyThere (part);
}

int MidiChannelSplitter::getNumTargetParts() const
{
    const juce::ScopedLock sl (lock);
    return targetParts.size();
}

unsigned int MidiChannelSplitter::getTargetPart (int i) const
{
    const juce::ScopedLock sl (lock);
    // Part 0 is also a valid target, so bound i by getNumTargetParts to tell it from a miss.
    return targetParts[i];
}

bool MidiChannelSplitter::contains (unsigned int part) const
{
    const juce::ScopedLock sl (lock);
    return targetParts.contains (part);
}
