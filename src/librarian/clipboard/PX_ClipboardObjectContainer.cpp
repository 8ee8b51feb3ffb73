/*
 * Holds the program copies of one group in the order they were added and gives them out as raw
 * pointers that are valid until the group is destroyed.
 */
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"

const juce::String PX_ClipboardObjectContainer::singleProgram { "NO Single programs" };

PX_ClipboardObjectContainer::PX_ClipboardObjectContainer (const juce::String& n) : name (n) {}

PX_ClipboardObjectContainer::~PX_ClipboardObjectContainer() = default;

PX_ClipboardObject* PX_ClipboardObjectContainer::getObject (int index) const
{
    return juce::isPositiveAndBelow (index, (int) objects.size()) ? objects[(size_t) index].get() : nullptr;
}

void PX_ClipboardObjectContainer::addAndTakeOwnership (PX_ClipboardObject* object)
{
    std::unique_ptr<PX_ClipboardObject> owned (object);

    // Keeping null out means that getObject() returns null only for an index out of range.
    if (owned != nullptr)
        objects.push_back (std::move (owned));
}
