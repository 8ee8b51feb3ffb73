#pragma once

#include <array>
#include <memory>

#include "pages/base/HL_EditPage.h"

class PX_ChannelStrip;

/** The mixer of the active Multi: sixteen channel strips side by side over the Multi
    artwork, and the Multi's own "Delay Output". The strip of the active part is marked;
    compare mode never reaches the page or its strips. */
class HL_EditPage_Multi : public HL_EditPage
{
public:
    HL_EditPage_Multi (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);
    ~HL_EditPage_Multi() override;

    /** The strip of part 1 to 16; null for any other number. */
    PX_ChannelStrip* getChannelStrip (int part) const;

    void resized() override;
    void setImage (const juce::Image& image) override;
    void update() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void reverseControlScrolling (bool reverse) override;
    void setSliderDragStyle (int style) override;
    void boolMessageCallback (bool) override {}

    static constexpr int numStrips = 16;
    static constexpr int firstStripX = 86;
    static constexpr int stripY = 29;
    static constexpr int stripWidth = 30;
    static constexpr int stripGap = 2;
    static constexpr unsigned short delayOutputControl = 22;

private:
    std::array<std::unique_ptr<PX_ChannelStrip>, numStrips> strips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_EditPage_Multi)
};
