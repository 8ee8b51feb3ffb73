#pragma once

#include "pages/base/HL_EditPage.h"

/** The page of the modulation matrix slots: the catalogue's controls of edit page 2 over their artwork. */
class HL_EditPage_Assign : public HL_EditPage
{
public:
    static constexpr int editPage = editPages::toInt (EditPageId::assign);
    static constexpr int artworkIndex = 20;

    HL_EditPage_Assign (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);

    void setImage (const juce::Image& image) override;
};
