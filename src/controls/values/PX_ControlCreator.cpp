/*
 * Picks the component a page shows for a slider, and turns an item list into the slider's menu.
 * createMenuItems builds one row per item, through addImageMenuItem where the item has a picture,
 * then fits the slider's range to the row count. No state is kept here; the results go into the
 * slider.
 */
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlCreator.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"

juce::Component* PX_ControlCreator::createSubControl (HL_LookAndFeel& lookAndFeel, PX_Slider& slider)
{
    const auto& image = lookAndFeel.findImage (slider.getFilmStripImageIndex());

    switch (slider.getSubControlType())
    {
        // clang-format off
        case 2:  slider.createSubLabel (image)->presizedStrip = slider.presizedStrip; return slider.getSubControl();
        case 1:  slider.createSubButton (slider.getName(), image)->presizedStrip = slider.presizedStrip; return slider.getSubControl();
        // clang-format on
        default: return &slider;
    }
}

void PX_ControlCreator::createMenuItems (HL_LookAndFeel& lookAndFeel, const PX_MenuItemList& items,
                                         int currentSynthType, PX_Slider& slider)
{
    std::vector<PX_MenuItem> rows;
    rows.reserve ((size_t) items.size());

    for (const auto& item : items)
    {
        // Items above the current synth type are dimmed but keep their row, so the others do not
        // shift.
        const float opacity = item.minSynthType > currentSynthType ? 0.5f : 1.0f;

        if (item.imageId > 0)
        {
            addImageMenuItem (lookAndFeel, item, rows, item.text, opacity);
        }
        else
        {
            PX_MenuItem row;
            row.imageId = -1;
            row.text = item.text;
            row.opacity = opacity;
            rows.push_back (row);
        }
    }

    // An empty list leaves menu and range alone; a count of 0 would put the maximum below the
    // minimum.
    if (rows.empty())
        return;

    // Counted before rows is handed to the slider, which may change its size.
    const auto count = (int) rows.size();
    slider.swapMenuItems (rows);
    // Five rows from minimum 0 at interval 1 give the range 0 to 4.
    slider.setRange (slider.getMinimum(), slider.getMinimum() + (count - 1) * slider.getInterval(), slider.getInterval());
    slider.midiMaximum = count + slider.midiOffset - 1;
}

void PX_ControlCreator::addImageMenuItem (HL_LookAndFeel& lookAndFeel, const PX_MenuItemData& item,
                                          std::vector<PX_MenuItem>& rows, const juce::String& text, float opacity)
{
    PX_MenuItem row;
    row.imageId = item.imageId;
    row.text = text;
    row.opacity = opacity;
    // Frames are stacked: subImage 3 at frameHeight 20 starts at y 60.
    row.pictureClip = { 0, item.subImage * item.frameHeight,
                        lookAndFeel.findImage (item.imageId).getWidth(), item.frameHeight };
    rows.push_back (row);
}
