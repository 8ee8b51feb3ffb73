#pragma once

#include "pages/edit/HL_EditPage_DelRev.h"

/** The Delay/Reverb page of the Multi: the Multi's one effect, with the effect send of the
    active part. It never shows compare values. */
class HL_EditPage_DelRev_Multi : public HL_EditPage_DelRev
{
public:
    HL_EditPage_DelRev_Multi (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel,
                              int editPageId = editPages::toInt (EditPageId::multiDelRev), int part = 1);

    void update() override;
    void boolMessageCallback (bool) override {}

protected:
    int partOfControl (unsigned short controlIndex) const override;
};
