#pragma once

#include <memory>

#include "librarian/files/PX_SmallFileFormat.h"
#include "pages/base/HL_EditPage.h"

class PX_Button;

/** The Defineables page: the synthesizer's two Definable controllers, each with its mode
    ("Single", "Global" or "MidiControl"), the destination the program holds, a global
    destination and a MIDI controller. Mode, global destination and controller live in the
    settings record and go to the synthesizer at once; the program destinations (190, 191)
    are parameters of the active Single or part. The page shows only what a mode uses and
    exports the Definable settings as a Defineables file. */
class HL_EditPage_Globals : public HL_EditPage,
                            public juce::ChangeListener
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::defineables);
    static constexpr int artworkIndex = 27;

    HL_EditPage_Globals (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);
    ~HL_EditPage_Globals() override;

    void resized() override;
    void setImage (const juce::Image& image) override;
    void update() override;
    bool getProgramCompareResult() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void boolMessageCallback (bool value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void updateSlider (PX_Slider& slider);

    /** The Defineables file the export writes: the settings record and the program
        destinations of the active part (0: the active Single). */
    PX_SmallFileFormat::DefineablesFile collectDefineablesFile();

private:
    int positionOf (unsigned short number);
    void showControl (unsigned short number, bool visible);

    std::unique_ptr<PX_Button> btnExport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_EditPage_Globals)
};
