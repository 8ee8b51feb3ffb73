#pragma once

// Minimal form; the full class replaces this.

#include "librarian/PX_ClipboardObjectContainer.h"
#include "librarian/PX_ProgramManager.h"

/** The clipboard list: copies of programs in named groups, never saved. */
class PX_ClipboardManager : public PX_ProgramManager
{
public:
    PX_ClipboardManager (IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (0, "ClipboardManager", p, m) {}

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    bool shouldHideRow (int) override { return false; }

    /** Takes the group, newest first; an empty group is not kept. The rows are rebuilt by
        the caller (the file reader's change message reaches the list). Any thread: the
        reader's job thread adds its groups while the message thread reads them. */
    void addToClipboard (PX_ClipboardObjectContainer* container)
    {
        std::unique_ptr<PX_ClipboardObjectContainer> owned (container);

        if (owned == nullptr || owned->getNumObjects() == 0)
            return;

        owned->open (true);
        const juce::ScopedLock sl (containerLock);
        containers.insert (0, owned.release());
    }

    /** Null when the index is not below the count. */
    PX_ClipboardObjectContainer* getContainer (int index) const
    {
        const juce::ScopedLock sl (containerLock);
        return containers[index];
    }

private:
    juce::CriticalSection containerLock;
    juce::OwnedArray<PX_ClipboardObjectContainer> containers;
};
