#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/bus/PX_MessageListener.h"

class IfcProcessor;
class IfcAppManager;

/** Base of the program lists: a list model over programs held by the processor, which
    it refers to by index and never owns. */
class PX_ProgramManager : public juce::ListBoxModel,
                          public PX_MessageBroadcaster,
                          public PX_MessageListener,
                          public juce::ChangeBroadcaster,
                          public juce::ChangeListener
{
public:
    PX_ProgramManager (int rowCount, const juce::String& listName, IfcProcessor& p, IfcAppManager& m)
        : processor (p), manager (m), numRows (rowCount), name (listName) {}
    ~PX_ProgramManager() override = default;

    int getNumRows() override { return numRows; }
    int getNumRows() const { return numRows; }
    const juce::String& getName() const noexcept { return name; }

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

protected:
    IfcProcessor& processor;
    IfcAppManager& manager;

private:
    const int numRows;
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramManager)
};
