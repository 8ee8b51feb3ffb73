/*
 * Sets up the file manager, taking its file filters from the processor's controls at construction.
 */
#include "librarian/PX_FileManager.h"

#include "catalogue/PX_HLControls.h"
#include "core/processor/IfcProcessor.h"

PX_FileManager::PX_FileManager (IfcProcessor& p, IfcAppManager& m)
    : processor (p), manager (m), fileFilters (p.getControls().fileFilters)
{
    juce::ignoreUnused (manager);
}
