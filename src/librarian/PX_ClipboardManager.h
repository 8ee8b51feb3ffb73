#pragma once

// Minimal form; the full class replaces this.

#include "librarian/PX_ProgramManager.h"

/** The clipboard list: copies of programs in named groups, never saved. */
class PX_ClipboardManager : public PX_ProgramManager
{
public:
    PX_ClipboardManager (IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (0, "ClipboardManager", p, m) {}

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    bool shouldHideRow (int) override { return false; }
};
