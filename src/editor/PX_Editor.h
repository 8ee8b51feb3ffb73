#pragma once

#include <JuceHeader.h>

class PX_AudioProcessor;
class PX_MultipartManagerListBox;
class IfcAppManager;

/** The plug-in window. It holds no program data and no settings but its favourite
    folders; the processor's parts reach it through IfcProcessor::getActivePluginEditor,
    which is null while the host shows no view of the plug-in. */
class PX_Editor : public juce::AudioProcessorEditor
{
public:
    static constexpr int windowWidth = 1200;
    static constexpr int windowHeight = 820;

    PX_Editor (PX_AudioProcessor* processor, IfcAppManager& manager);
    ~PX_Editor() override;

    void paint (juce::Graphics& g) override;

    /** The program list view (Single list in edit modes 0 and 2, Multi list in mode 1);
        null until the window builds its list views. */
    juce::ListBox* getProgramManagerListBox() { return nullptr; }
    /** The Multipart list view, which takes posted row selections; null until the window
        builds its list views. */
    PX_MultipartManagerListBox* getPartManagerListBox() { return nullptr; }

private:
    PX_AudioProcessor& owner;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Editor)
};
