#pragma once

// Minimal form; the full class replaces this.

#include "core/appmanager/IfcAppManager.h"
#include "librarian/PX_ProgramManager.h"

class PX_MultiProgramManager : public PX_ProgramManager
{
public:
    PX_MultiProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "MultiProgramManager", p, m) {}

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    bool shouldHideRow (int) override { return false; }
    void activateRow (int row) override
    {
        if (juce::isPositiveAndBelow (row, getNumRows()))
            manager.activateMultiProgram (row);
    }

    /** The selected set; when empty, first selects the active Multi alone. */
    juce::SparseSet<int> getSelectedItems() { return getSelectedItemsOrSelect (manager.getActiveMultiProgramId()); }
    using PX_ProgramManager::sendProgram;
    /** Uploads the Multi (and its parts when withParts) while it is the active Multi. */
    void sendProgram (int row, bool withParts) { juce::ignoreUnused (row, withParts); }
};
