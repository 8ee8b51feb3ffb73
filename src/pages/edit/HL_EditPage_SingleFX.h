#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the Single's effects: the catalogue's controls of edit page 7 over their artwork. */
class HL_EditPage_SingleFX : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::singleFx);
    static constexpr int artworkIndex = 19;

    HL_EditPage_SingleFX (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
