#pragma once

// Minimal form; the full class replaces this.

#include "core/appmanager/IfcAppManager.h"
#include "librarian/PX_ProgramManager.h"

class PX_SingleProgramManager : public PX_ProgramManager
{
public:
    PX_SingleProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "SingleProgramManager", p, m) {}

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    bool shouldHideRow (int) override { return false; }
    void activateRow (int row) override
    {
        if (juce::isPositiveAndBelow (row, getNumRows()))
            manager.activateSingleProgram (row);
    }

    /** The selected set; when empty, first selects the active Single alone. */
    juce::SparseSet<int> getSelectedItems() { return getSelectedItemsOrSelect (manager.getActiveSingleProgramId()); }
};
