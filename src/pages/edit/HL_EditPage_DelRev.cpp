/*
 * Shows an effect page whose layout follows the value of control 112. update() reads that mode,
 * and when it has changed, applyPresentation() picks the visible controls, their variants and the
 * artwork. The time control and the enabled state are then settled again and the values written to
 * the controls. Edits go the other way, from a slider to its parameter entry through appManager.
 * The last applied mode stays in effectMode, which setImage() uses to redo the layout over a new
 * background.
 */
#include "pages/edit/HL_EditPage_DelRev.h"

#include "catalogue/PX_HLControls.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/queue/PX_Parameter.h"
#include "pages/base/HL_PageImage.h"

namespace
{
    constexpr unsigned short modeControl = 112, timeControl = 114, feedbackControl = 115, rateControl = 116,
                             depthControl = 117, shapeControl = 118, colorControl = 119, clockControl = 148;
    // The time control is left out because its visibility also depends on the clock value, which
    // configure_Time_PreDelayControl() checks.
    constexpr unsigned short effectControls[] = { clockControl, colorControl, feedbackControl,
                                                  depthControl, rateControl, shapeControl };
    // Indexed by the Image enum, so the order must match: offImage takes 22 and patternImage takes
    // 26.
    constexpr int delRevArtwork[] = { 22, 23, 24, 25, 26 };

    // clang-format off
    bool isDelayMode (int mode)   { return mode == 1 || (mode >= 5 && mode <= 8); }
    bool isReverbMode (int mode)  { return mode >= 2 && mode <= 4; }
    // clang-format on
}

HL_EditPage_DelRev::HL_EditPage_DelRev (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf, int pageId, int pagePart)
    : HL_EditPage (p, m, lf, pageId, pagePart)
{
}

// The index is ignored here; a derived page can override this to send single controls to another
// part, and both valueOf() and sliderValueChanged() follow it.
int HL_EditPage_DelRev::partOfControl (unsigned short) const
{
    return part;
}

int HL_EditPage_DelRev::valueOf (unsigned short controlIndex)
{
    auto* control = findControl (controlIndex);
    return control != nullptr ? readControlValue (*control, partOfControl (controlIndex)) : 0;
}

//==============================================================================
void HL_EditPage_DelRev::setImage (const juce::Image& newImage)
{
    if (! newImage.isValid())
        return;

    // Each artwork is composed over the piece when the mode first shows it.
    pagePiece = newImage;
    // The cached pictures were composed over the previous background, and showImage() would go on
    // reusing them.
    pageImages = {};
    applyPresentation (effectMode);
}

void HL_EditPage_DelRev::showImage (int which)
{
    if (isPictureDeferred())
        return;

    // Composed once, then reused until setImage() clears the cache; without a background the
    // current picture stays.
    auto& picture = pageImages[(size_t) which];
    if (! picture.isValid() && pagePiece.isValid())
        picture = HL_PageImage::compose (pagePiece, lookAndFeel, delRevArtwork[which]);

    if (picture.isValid())
        HL_EditPage::setImage (picture);
}

// Mode 2 has to be tested before isReverbMode(), which accepts it too. Modes 1 and 5 to 8 give
// delay, 2 reverb, 3 and 4 reverb with feedback, and 9, for example, falls through to the pattern
// layout.
void HL_EditPage_DelRev::applyPresentation (int mode)
{
    if (mode == 0)
    {
        for (auto c : effectControls)
            setControlVisible (c, false);
        showImage (offImage);
    }
    else if (isDelayMode (mode))
        setFxMode_Delay();
    else if (mode == 2)
        setFxMode_Reverb();
    else if (isReverbMode (mode))
        setFxMode_RevFeedback();
    else
        setFxMode_Pattern();
}

void HL_EditPage_DelRev::setFxMode_Delay()
{
    for (auto c : effectControls)
        setControlVisible (c, true);
    setProperty_DelayRate();
    setProperty_DelayDepth();
    setProperty_DelayShape();
    showImage (delayImage);
}

void HL_EditPage_DelRev::setFxMode_Reverb()
{
    for (auto c : effectControls)
        setControlVisible (c, c != feedbackControl);
    setProperty_ReverbType();
    setProperty_ReverbDamping();
    setProperty_ReverbDecayTime();
    showImage (reverbImage);
}

void HL_EditPage_DelRev::setFxMode_RevFeedback()
{
    for (auto c : effectControls)
        setControlVisible (c, true);
    setProperty_ReverbType();
    setProperty_ReverbDamping();
    setProperty_ReverbDecayTime();
    showImage (reverbFeedbackImage);
}

void HL_EditPage_DelRev::setFxMode_Pattern()
{
    for (auto c : effectControls)
        setControlVisible (c, c != clockControl);
    // Needed here as well, because setImage() reaches this layout without running
    // configure_Time_PreDelayControl().
    setControlVisible (timeControl, false);
    setProperty_DelayRate();
    setProperty_DelayDepth();
    setProperty_DelayShape();
    showImage (patternImage);
}

// clang-format off
void HL_EditPage_DelRev::setProperty_DelayRate()       { activateSubSet (rateControl, part, 0); }
void HL_EditPage_DelRev::setProperty_DelayDepth()      { activateSubSet (depthControl, part, 0); }
void HL_EditPage_DelRev::setProperty_DelayShape()      { activateSubSet (shapeControl, part, 0); }
void HL_EditPage_DelRev::setProperty_ReverbType()      { activateSubSet (depthControl, part, 1); }
void HL_EditPage_DelRev::setProperty_ReverbDamping()   { activateSubSet (shapeControl, part, 1); }
// clang-format on
void HL_EditPage_DelRev::setProperty_ReverbDecayTime() { activateSubSet (rateControl, part, 1); }

//==============================================================================
void HL_EditPage_DelRev::setFxMode()
{
    const auto mode = valueOf (modeControl);

    if (mode != effectMode)
    {
        effectMode = mode;
        applyPresentation (mode);
    }

    // Both run even when the mode is unchanged, since the clock, reverb type and synth type can
    // change on their own.
    configure_Time_PreDelayControl (effectMode);
    enableControlsBySynthType (effectMode);
}

void HL_EditPage_DelRev::configure_Time_PreDelayControl (int mode)
{
    const auto reverbType = valueOf (depthControl);
    const auto clock = valueOf (clockControl);
    const auto n = getNumSubSets (timeControl, part);

    if (mode == 0 || mode > 8 || clock != 0)
    {
        setControlVisible (timeControl, false);
        return;
    }

    setControlVisible (timeControl, true);

    // Set 0 serves the delay modes and the reverb types start at set 1. With 4 sets, type 0 takes
    // set 1 and type 5 takes min (6, 3) = 3.
    if (isDelayMode (mode))
        activateSubSet (timeControl, part, 0);
    else if (n > 0)
        activateSubSet (timeControl, part, juce::jmin (reverbType + 1, n - 1)); // a type beyond the sets takes the last
}

void HL_EditPage_DelRev::enableControlsBySynthType (int mode)
{
    // Only synth type 0 is handled: modes 0 and 1 enable these controls and higher modes disable
    // them. Other types leave the enabled state as it is.
    if (getSynthType() != 0)
        return;

    for (auto c : { clockControl, colorControl, feedbackControl, depthControl, rateControl, shapeControl, timeControl })
        if (auto* control = findControl (c))
        {
            const auto enable = mode < 2;
            control->setEnabled (enable);
            if (auto* sub = control->getSubControl())
                sub->setEnabled (enable);
        }
}

//==============================================================================
void HL_EditPage_DelRev::update()
{
    if (appManager.getOneBasedMultipart() != 0)
        return;

    // Has to come before the loop, so that the values go to the variants the mode has just
    // selected.
    setFxMode();

    for (auto& [index, control] : controls)
    {
        control->updateFromMidiValue (readControlValue (*control, 0));
        updateControlCompareValues (*control);
    }
}

void HL_EditPage_DelRev::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    // Accepts only the slider currently registered under its own index.
    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    const auto index = slider->getControlIndex();
    const auto position = findVstIndex (index, partOfControl (index), slider->getPageCode());
    appManager.setParameterValue (PX_Parameter ((juce::uint32) position, slider->getMidiValue(), EventType::viewEdit));
}
