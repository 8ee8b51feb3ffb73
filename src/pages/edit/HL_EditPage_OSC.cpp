/*
 * Shows the oscillator controls together with an envelope editor that works on five consecutive
 * parameters starting at control 59. update() reads those parameters into envelopePoints, an array
 * the editor shares by reference, and asks the editor to redraw. In the other direction a drag in
 * the editor comes back through envelopePointChanged(), which sends the value to the part being
 * edited. The drag callbacks bracket those sends in one undo gesture.
 */
#include "pages/edit/HL_EditPage_OSC.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/queue/PX_Parameter.h"
#include "pages/base/HL_PageImage.h"
#include "pages/envelope/HL_EnvelopeBackground.h"

namespace
{
    constexpr int firstAmpEnvelopeControl = 59;
    constexpr int oscArtwork = 11;
    const juce::Rectangle<int> envelopeArea { 41, 332, 298, 97 };
}

HL_EditPage_OSC::HL_EditPage_OSC (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf)
    : HL_EditPage (p, m, lf, editPages::toInt (EditPageId::osc), 0)
{
    envelope = std::make_unique<PX_5P_Env> (createEnvPointsArray(), juce::Range<int> (0, 127), juce::Range<int> (0, 127),
                                            firstAmpEnvelopeControl, 12.0f);
    envelope->addListener (this);
    // The window sets these from its theme; until then the page shows the theme's own.
    envelopeColour = lookAndFeel.findColour (ThemeColourId::envelopeLine);
    envelopeBackgroundColour = lookAndFeel.findColour (ThemeColourId::envelopeBackground);
    addAndMakeVisible (envelope.get());
}

HL_EditPage_OSC::~HL_EditPage_OSC() = default;

juce::Array<juce::Point<int>>& HL_EditPage_OSC::createEnvPointsArray()
{
    // Filled on the first call only. The constructor passes the array to the editor, which sizes
    // its drawing data from it, so the five points must exist by then.
    if (envelopePoints.isEmpty())
        for (int i = 0; i < 5; ++i)
            envelopePoints.add ({});

    return envelopePoints;
}

void HL_EditPage_OSC::resized()
{
    HL_EditPage::resized();
    envelope->setBounds (envelopeArea);
    envelope->setBackgroundColour (envelopeBackgroundColour);
    envelope->setEnvelopeColour (envelopeColour);
}

void HL_EditPage_OSC::setImage (const juce::Image& newImage)
{
    if (! newImage.isValid())
        return;

    HL_EditPage::setImage (HL_PageImage::compose (newImage, lookAndFeel, oscArtwork));
    // Placed before the background is applied, because that step cuts the picture to the editor's
    // current bounds.
    envelope->setBounds (envelopeArea);
    HL_EnvelopeBackground::apply (*envelope, getImage(), lookAndFeel, envelopeColour, envelopeBackgroundColour);
}

void HL_EditPage_OSC::update()
{
    const auto activePart = appManager.getOneBasedMultipart();
    int v[5] = {};

    for (int i = 0; i < 5; ++i)
    {
        const auto position = findVstIndex ((unsigned short) (firstAmpEnvelopeControl + i), activePart, pageCodes::singleParameter);
        v[i] = position >= 0 ? (int) appManager.getShownParameterValue (position) : 0;
    }

    envelopePoints.set (0, { 0, 0 });
    // The values are in the order time, time, level, time, time, and the level v[2] serves points
    // 2 and 3. Values 10, 20, 64, 30, 40 give (0,0), (10,127), (20,64), (30,64), (40,0).
    envelopePoints.set (1, { v[0], 127 });
    envelopePoints.set (2, { v[1], v[2] });
    envelopePoints.set (3, { v[3], v[2] });
    envelopePoints.set (4, { v[4], 0 });
    envelope->update();

    HL_EditPage::update();
}

void HL_EditPage_OSC::envelopePointChanged (int controlIndex, int value)
{
    const auto position = findVstIndex ((unsigned short) controlIndex, appManager.getOneBasedMultipart(), pageCodes::singleParameter);
    appManager.setParameterValue (PX_Parameter ((juce::uint32) position, value, EventType::viewEdit));
}

void HL_EditPage_OSC::envelopeDragStarted()
{
    // Every time and level the envelope sets, so one drag is one undo step.
    envelopeGesture.begin (firstAmpEnvelopeControl, 5);
}

void HL_EditPage_OSC::envelopeDragEnded()
{
    envelopeGesture.end();
}
