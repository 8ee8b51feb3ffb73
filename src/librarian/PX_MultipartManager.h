#pragma once

// Minimal form; the full class replaces this.

#include "core/appmanager/IfcAppManager.h"
#include "librarian/PX_ProgramManager.h"

class PX_MultipartManager : public PX_ProgramManager
{
public:
    PX_MultipartManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "MultipartManager", p, m) {}

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    bool shouldHideRow (int) override { return false; }
    void activateRow (int row) override
    {
        if (juce::isPositiveAndBelow (row, getNumRows()))
            manager.setOneBasedMultipart (row + 1);
    }

    /** The selected set; when empty, first selects the active part alone. */
    juce::SparseSet<int> getSelectedItems() { return getSelectedItemsOrSelect (manager.getOneBasedMultipart() - 1); }
};
