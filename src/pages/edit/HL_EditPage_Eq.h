#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the equalizer: the catalogue's controls of edit page 5 over their artwork. */
class HL_EditPage_Eq : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::equalizer);
    static constexpr int artworkIndex = 21;

    HL_EditPage_Eq (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
