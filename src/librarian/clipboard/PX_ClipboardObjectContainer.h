#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "core/programs/PX_ClipboardObject.h"

/** One group of the clipboard: copies of programs that the group owns, a header name and a
    comment, and whether the group shows its programs. */
class PX_ClipboardObjectContainer
{
public:
    /** The name template of every group: NO becomes the number of programs handed over. */
    static const juce::String singleProgram;

    explicit PX_ClipboardObjectContainer (const juce::String& name);
    ~PX_ClipboardObjectContainer();

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getComment() const noexcept { return comment; }
    void setComment (const juce::String& newComment) { comment = newComment; }

    void toggleOpen() noexcept { opened = ! opened; }
    void open (bool shouldBeOpen) noexcept { opened = shouldBeOpen; }
    bool isOpen() const noexcept { return opened; }

    int getNumObjects() const noexcept { return (int) objects.size(); }
    /** Null when the index is not below the count. */
    PX_ClipboardObject* getObject (int index) const;
    /** Appends the object; the group deletes it with itself. Null is ignored. */
    void addAndTakeOwnership (PX_ClipboardObject* object);

private:
    bool opened = false;
    juce::String name;
    juce::String comment;
    std::vector<std::unique_ptr<PX_ClipboardObject>> objects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ClipboardObjectContainer)
};
