#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the three LFOs: the catalogue's controls of edit page 6 over their artwork. */
class HL_EditPage_Lfo : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::lfo);
    static constexpr int artworkIndex = 16;

    HL_EditPage_Lfo (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
