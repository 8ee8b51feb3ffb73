#pragma once

#include <JuceHeader.h>

#include "core/programs/PX_ClipboardObject.h"

/** One group of the clipboard: copies of programs under a name and a comment, shown as a
    header row and, while open, one row per copy. The container owns its copies. */
class PX_ClipboardObjectContainer
{
public:
    /** The name template of every group this system makes; "NO" becomes the program count. */
    static const juce::String singleProgram;

    PX_ClipboardObjectContainer (int containerType, const juce::String& containerName)
        : type (containerType), name (containerName) {}

    int getType() const noexcept                       { return type; }
    const juce::String& getName() const noexcept       { return name; }
    void setName (const juce::String& newName)         { name = newName; }
    const juce::String& getComment() const noexcept    { return comment; }
    void setComment (const juce::String& newComment)   { comment = newComment; }
    void toggleOpen() noexcept                         { isOpenFlag = ! isOpenFlag; }
    void open (bool shouldBeOpen) noexcept             { isOpenFlag = shouldBeOpen; }
    bool isOpen() const noexcept                       { return isOpenFlag; }
    int getNumObjects() const noexcept                 { return objects.size(); }
    /** Null when the index is not below the count. */
    PX_ClipboardObject* getObject (int index) const    { return objects[index]; }
    /** Appends; the container deletes it. */
    void addAndTakeOwnership (PX_ClipboardObject* object) { objects.add (object); }

private:
    int type;
    bool isOpenFlag = false;
    juce::String name;
    juce::String comment;
    juce::OwnedArray<PX_ClipboardObject> objects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ClipboardObjectContainer)
};
