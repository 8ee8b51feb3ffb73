#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the controller and keyboard settings: the catalogue's controls of edit page 1 over their artwork. */
class HL_EditPage_Ctrl : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::control);
    static constexpr int artworkIndex = 17;

    HL_EditPage_Ctrl (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
