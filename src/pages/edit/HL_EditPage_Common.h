#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the program-wide settings: the catalogue's controls of edit page 4 over their artwork. */
class HL_EditPage_Common : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::common);
    static constexpr int artworkIndex = 18;

    HL_EditPage_Common (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
