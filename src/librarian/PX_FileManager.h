#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** The file browser's model: the shown folder, its filters and the favourite folders. */
class PX_FileManager : public juce::ChangeBroadcaster
{
public:
    PX_FileManager (IfcProcessor& p, IfcAppManager& m);

    /** The catalogue's file patterns, copied when the browser model is built. */
    const juce::StringArray& getFileFilters() const noexcept { return fileFilters; }

private:
    IfcProcessor& processor;
    IfcAppManager& manager;
    juce::StringArray fileFilters;

    JUCE_DECLARE_NON_COPYABLE (PX_FileManager)
};
