#pragma once

// Minimal form; the window's full list view replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** The list view of the 16 parts of the active Multi. Besides showing the rows it takes
    posted selections (from a channel strip or the synthesizer): a PX_Message of kind 1
    selects that part alone and makes it the active part here and on the synthesizer. */
class PX_MultipartManagerListBox : public juce::ListBox,
                                   public juce::MessageListener
{
public:
    PX_MultipartManagerListBox (IfcProcessor& processor, IfcAppManager& manager, const juce::String& name);
    ~PX_MultipartManagerListBox() override;

    void handleMessage (const juce::Message& message) override;

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MultipartManagerListBox)
};
