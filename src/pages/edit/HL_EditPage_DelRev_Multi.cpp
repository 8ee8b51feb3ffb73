/*
 * Reuses the Single page's effect logic but chooses the part per control: control 113 follows the
 * active part, while the others use the part fixed at construction.
 */
#include "pages/edit/HL_EditPage_DelRev_Multi.h"

#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"

namespace
{
    constexpr unsigned short effectSend = 113;
}

HL_EditPage_DelRev_Multi::HL_EditPage_DelRev_Multi (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf,
                                                    int pageId, int pagePart)
    : HL_EditPage_DelRev (p, m, lf, pageId, pagePart)
{
}

int HL_EditPage_DelRev_Multi::partOfControl (unsigned short controlIndex) const
{
    // Each part has its own effect send; the effect itself belongs to the Multi.
    return controlIndex == effectSend ? appManager.getOneBasedMultipart() : part;
}

void HL_EditPage_DelRev_Multi::update()
{
    // Parts count from 1 here; 0 is the case that HL_EditPage_DelRev::update() handles.
    if (appManager.getOneBasedMultipart() < 1)
        return;

    setFxMode();

    for (auto& [index, control] : controls)
        control->updateFromMidiValue (readControlValue (*control, partOfControl (index)));
}
