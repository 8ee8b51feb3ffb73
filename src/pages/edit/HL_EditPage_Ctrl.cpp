/*
 * Builds one edit page's controls and, given a valid background, composes the page's artwork over
 * it before showing it.
 */
#include "pages/edit/HL_EditPage_Ctrl.h"

#include "pages/base/HL_PageImage.h"

HL_EditPage_Ctrl::HL_EditPage_Ctrl (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf)
    : HL_EditPage (p, m, lf, editPage, 0)
{
}

void HL_EditPage_Ctrl::setImage (const juce::Image& newImage)
{
    if (newImage.isValid())
        HL_EditPage::setImage (HL_PageImage::compose (newImage, lookAndFeel, artworkIndex));
}
