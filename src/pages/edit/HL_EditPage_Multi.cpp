/*
 * Shows the active Multi as a row of channel strips, one for each part, next to one control of its
 * own. The constructor creates the strips and registers them with the part solo resetter; the
 * destructor undoes both in the opposite order. A picture, scroll direction or drag style goes to
 * the base page first and then on to the strips. update() marks the strip of the active part and
 * refreshes the values, and an edit of the page's own control leaves through sliderValueChanged().
 */
#include "pages/edit/HL_EditPage_Multi.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"
#include "core/bus/PX_MessageBroadcaster.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/queue/PX_Parameter.h"
#include "pages/base/HL_PageImage.h"
#include "pages/multi/PX_ChannelStrip.h"

namespace
{
    constexpr int multiPart = 1;
    constexpr int multiControlsPageCode = pageCodes::multi;
    constexpr int channelStripHelpIndex = 38;
    constexpr int multiArtworkIndex = 28;
}

HL_EditPage_Multi::HL_EditPage_Multi (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf)
    : HL_EditPage (p, m, lf, editPages::toInt (EditPageId::multi), multiPart)
{
    for (int i = 0; i < numStrips; ++i)
    {
        strips[(size_t) i] = std::make_unique<PX_ChannelStrip> (p, m, lf, i + 1);
        addAndMakeVisible (*strips[(size_t) i]);
    }

    for (auto* child : getChildren())
        if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
            strip->setHelpIndex (channelStripHelpIndex);

    for (auto& strip : strips)
        appManager.getPartSoloResetter().addMessageListener (strip.get());
}

HL_EditPage_Multi::~HL_EditPage_Multi()
{
    // Deregistered before the strips are deleted, so the resetter holds no pointer to a strip that
    // is gone.
    for (auto& strip : strips)
        appManager.getPartSoloResetter().removeMessageListener (strip.get());

    for (auto it = strips.rbegin(); it != strips.rend(); ++it)
        it->reset();
}

PX_ChannelStrip* HL_EditPage_Multi::getChannelStrip (int stripPart) const
{
    // The range test accepts 0 as well, so the second test keeps part 0 from reading index -1.
    // Part 1 is strips[0], part 16 is strips[15].
    return juce::isPositiveAndNotGreaterThan (stripPart, numStrips) && stripPart > 0 ? strips[(size_t) stripPart - 1].get()
                                                                                     : nullptr;
}

void HL_EditPage_Multi::resized()
{
    HL_EditPage::resized();

    // With a step of 32 pixels the first strip starts at x 86 and the last at 86 + 15 * 32 = 566,
    // ending at 596.
    for (int i = 0; i < numStrips; ++i)
        if (auto& strip = strips[(size_t) i])
            strip->setBounds (firstStripX + i * (stripWidth + stripGap), stripY, stripWidth, juce::jmax (0, getHeight() - stripY));
}

void HL_EditPage_Multi::setImage (const juce::Image& newImage)
{
    if (! newImage.isValid())
        return;

    // Composed once for the page; the strips then take their own sections of the same picture.
    // Their bounds decide the section, so they must be placed by resized() before this runs.
    const auto composed = HL_PageImage::compose (newImage, lookAndFeel, multiArtworkIndex);

    HL_EditPage::setImage (composed);

    for (auto* child : getChildren())
        if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
            strip->setImage (composed.getClippedImage (strip->getBounds()));
}

void HL_EditPage_Multi::update()
{
    const auto activePart = appManager.getOneBasedMultipart();

    for (auto* child : getChildren())
    {
        if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
        {
            strip->selectStrip (strip->getStripPart() == activePart);
            strip->updateControls();
        }
    }

    if (auto* delayOutput = findControl (delayOutputControl))
    {
        delayOutput->updateFromMidiValue (readControlValue (*delayOutput, multiPart));
        updateControlCompareValues (*delayOutput);
    }
}

void HL_EditPage_Multi::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    // The page's one control belongs to the Multi, whichever part is active.
    const auto position = findVstIndex (delayOutputControl, multiPart, multiControlsPageCode);

    // A negative position means there is no such parameter, and the unsigned cast would turn it
    // into a huge index.
    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, slider->getMidiValue(), EventType::viewEdit));
}

void HL_EditPage_Multi::reverseControlScrolling (bool reverse)
{
    HL_EditPage::reverseControlScrolling (reverse);

    for (auto* child : getChildren())
        if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
            strip->reverseControlScrolling (reverse);
}

void HL_EditPage_Multi::setSliderDragStyle (int style)
{
    HL_EditPage::setSliderDragStyle (style);

    for (auto* child : getChildren())
        if (auto* strip = dynamic_cast<PX_ChannelStrip*> (child))
            strip->setSliderDragStyle (style);
}
