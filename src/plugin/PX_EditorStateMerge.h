#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** Instances that share the settings file each hold the editor-state block as they read it
    and as their window left it; when one saves, another may have saved its own since. So
    the block that is written is the one in the file now, with what this instance changed
    since it read the file put into it: a setting is one attribute of the editor settings
    element, a hot key one record. Two instances that change different settings both keep
    them; where both changed the same one, the one saved last wins. */
class PX_EditorStateMerge
{
public:
    /** theirs (the file's block now) with each attribute and hot-key record that differs
        between base (the block this instance read) and mine (its block now) taken from
        mine. Mine whole when theirs is empty, equals base, or any of the three cannot be
        read as an editor-state block; the hot keys of mine whole when the three do not hold
        the same number of records. */
    static juce::MemoryBlock merge (const juce::MemoryBlock& base, const juce::MemoryBlock& mine, const juce::MemoryBlock& theirs);

    /** The block a window writes that opened with no block and changed nothing: the
        defaults of every setting and the default hot keys. It stands for base when the
        file held no block. */
    static juce::MemoryBlock defaultBlock (IfcProcessor& processor, IfcAppManager& manager);

private:
    PX_EditorStateMerge() = delete;
};
