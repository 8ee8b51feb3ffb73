/*
 * Runs one page with two faces, filter and vocoder, that share control numbers, an envelope area
 * and a set of slider couplers. update() drives it in a fixed order: switch the face if the
 * vocoder state changed, apply the link state, rebuild the visible envelope's points, then let the
 * base class refresh the controls. Switching a face swaps control variants, so the couplers are
 * released first and attached again afterwards. Each face remembers its own link state, which
 * selects between its plain and linked artwork. Envelope edits go back through
 * envelopePointChanged() and are grouped per drag.
 */
#include "pages/edit/HL_EditPage_Filter.h"

#include "catalogue/PX_HLControls.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_SliderCoupler.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/queue/PX_Parameter.h"
#include "pages/base/HL_PageImage.h"
#include "pages/envelope/HL_EnvelopeBackground.h"

namespace
{
    constexpr int firstFilterEnvelopeControl = 54;
    constexpr unsigned short filterSelect = 250;
    // Indexed by the Image enum, whose order differs from the artwork numbers: vocoderImage is 14
    // and filterLinkedImage is 13.
    constexpr int filterArtwork[] = { 12, 14, 13, 15 };
    // Indexed by the Coupler enum, so both must keep the same order.
    const char* const couplerNames[] = { "Resonance", "EnvAmount", "KeyFollow", "QFactor", "Spread" };

    // Covers 9 + 8 = 17 controls. Those with a second variant are swapped and the rest are hidden
    // on the vocoder face.
    bool changesWithFace (int index) { return (index >= 40 && index <= 48) || (index >= 51 && index <= 58); }
}

HL_EditPage_Filter::HL_EditPage_Filter (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf)
    : HL_EditPage (p, m, lf, editPages::toInt (EditPageId::filter), 0)
{
    // The point arrays are declared ahead of the envelopes in the class, so they are constructed
    // before them and destroyed after them.
    filterEnvelope = std::make_unique<PX_5P_Env> (createFilterEnvPointsArray(), juce::Range<int> (0, 127),
                                                  juce::Range<int> (0, 127), firstFilterEnvelopeControl, 12.0f);
    vocoderEnvelope = std::make_unique<PX_5P_Env> (createVocoderEnvPointsArray(), juce::Range<int> (0, 127),
                                                   juce::Range<int> (0, 127), firstFilterEnvelopeControl, 12.0f);
    addAndMakeVisible (filterEnvelope.get());
    addAndMakeVisible (vocoderEnvelope.get());
    filterEnvelope->addListener (this);
    vocoderEnvelope->addListener (this);
    // Matches the initial vocoderFace of false; setFiltermode() later keeps just one of the two
    // overlapping envelopes enabled.
    vocoderEnvelope->setEnabled (false);
    // The window sets these from its theme; until then the page shows the theme's own.
    envelopeColour = lookAndFeel.findColour (ThemeColourId::envelopeLine);
    envelopeBackgroundColour = lookAndFeel.findColour (ThemeColourId::envelopeBackground);

    for (int i = 0; i < numCouplers; ++i)
        couplers[(size_t) i] = std::make_unique<PX_SliderCoupler> (p, m, couplerNames[i]);
}

// The base class and its controls are destroyed after this body, so the couplers let go of their
// sliders while both still exist.
HL_EditPage_Filter::~HL_EditPage_Filter()
{
    for (auto& c : couplers)
    {
        c->setSlider1 (nullptr);
        c->setSlider2 (nullptr);
    }
}

// Fills the array once with placeholder points and returns the member itself. update() then
// overwrites indices 0 to 4 in place, and a repeated call keeps the existing points.
juce::Array<juce::Point<int>>& HL_EditPage_Filter::createFilterEnvPointsArray()
{
    if (filterPoints.isEmpty())
        for (int i = 0; i < 5; ++i)
            filterPoints.add ({});
    return filterPoints;
}

juce::Array<juce::Point<int>>& HL_EditPage_Filter::createVocoderEnvPointsArray()
{
    if (vocoderPoints.isEmpty())
        for (int i = 0; i < 3; ++i)
            vocoderPoints.add ({});
    return vocoderPoints;
}

void HL_EditPage_Filter::resized()
{
    HL_EditPage::resized();

    // Both envelopes occupy the same area. setEnvelopeColours() only stores its colours, so they
    // reach the envelopes here or in setImage().
    for (auto* env : { filterEnvelope.get(), vocoderEnvelope.get() })
    {
        env->setBounds (envelopeArea);
        env->setBackgroundColour (envelopeBackgroundColour);
        env->setEnvelopeColour (envelopeColour);
    }
}

void HL_EditPage_Filter::showImage (int which)
{
    if (isPictureDeferred())
        return;

    // Each picture is composed on first use and kept until setImage() supplies another background.
    auto& picture = pageImages[(size_t) which];
    if (! picture.isValid() && pagePiece.isValid())
        picture = HL_PageImage::compose (pagePiece, lookAndFeel, filterArtwork[which]);

    if (picture.isValid())
        HL_EditPage::setImage (picture);
}

void HL_EditPage_Filter::setImage (const juce::Image& newImage)
{
    if (! newImage.isValid())
        return;

    // Each face's artwork is composed over the piece when the face first shows.
    pagePiece = newImage;
    pageImages = {};
    // Has to run before the loop below, which takes the envelope background from getImage() and so
    // needs the new picture in place.
    setFiltermode (vocoderFace);

    for (auto* env : { filterEnvelope.get(), vocoderEnvelope.get() })
    {
        env->setBounds (envelopeArea);
        HL_EnvelopeBackground::apply (*env, getImage(), lookAndFeel, envelopeColour, envelopeBackgroundColour);
    }
}

// Linked means that the active part's Filter Select value equals the control's MIDI maximum; a
// missing control or entry counts as not linked.
bool HL_EditPage_Filter::linkTest()
{
    auto* control = findControl (filterSelect);
    if (control == nullptr)
        return false;

    const auto position = findVstIndex (filterSelect, appManager.getOneBasedMultipart(), pageCodes::singleParameter);
    return position >= 0 && (int) appManager.getShownParameterValue (position) == control->getMidiMaximum();
}

void HL_EditPage_Filter::setFiltermode (bool vocoder)
{
    // Faces need the pictures; a page without them gets its face with its first image. A
    // hidden page that composes its pictures once shown has them already.
    if (! pagePiece.isValid() && ! isPictureDeferred())
        return;

    // Both faces couple some of the same numbers, such as 42 and 43, and the swap below can change
    // the sliders behind them, so all couplers are detached first.
    for (auto& c : couplers)
    {
        c->setSlider1 (nullptr);
        c->setSlider2 (nullptr);
    }

    // The picture follows the link state last applied to this face, so picture and coupling
    // always agree; setFilterLinkStatus changes both together.
    const auto link = vocoder ? vocoderLinkShown : filterLinkShown;
    // Variant 0 is the filter face and variant 1 the vocoder face; the direction also tells
    // activateControlSubset() whether a control without variants shows.
    const auto from = vocoder ? 0 : 1, to = vocoder ? 1 : 0;
    showImage (vocoder ? (link ? vocoderLinkedImage : vocoderImage) : (link ? filterLinkedImage : filterImage));

    const auto activePart = appManager.getOneBasedMultipart();

    for (auto it = controls.begin(); it != controls.end();)
    {
        const auto index = it->first;

        if (! changesWithFace (index))
        {
            ++it;
            continue;
        }

        // Moves the iterator on itself, which is why the loop header has no increment.
        activateControlSubset (it, findVstIndex (index, activePart, pageCodes::singleParameter), index, from, to);
    }

    // Looks the sliders up only now, after the swap, so the couplers get the variants in use.
    auto couple = [this] (Coupler c, unsigned short a, unsigned short b) {
        couplers[(size_t) c]->setSlider1 (findControl (a));
        couplers[(size_t) c]->setSlider2 (findControl (b));
    };

    if (vocoder)
    {
        couple (qFactor, 42, 43);
        couple (spread, 46, 47);
        if (filterEnvelope->isEnabled()) filterEnvelope->setEnabled (false);
        if (! vocoderEnvelope->isEnabled()) vocoderEnvelope->setEnabled (true);
    }
    else
    {
        couple (resonance, 42, 43);
        couple (envAmount, 44, 45);
        couple (keyFollow, 46, 47);
        if (! filterEnvelope->isEnabled()) filterEnvelope->setEnabled (true);
        if (vocoderEnvelope->isEnabled()) vocoderEnvelope->setEnabled (false);
    }
}

void HL_EditPage_Filter::activateControlSubset (ControlMap::iterator& position, int vstIndex, unsigned short controlIndex,
                                                int from, int to)
{
    const auto& catalogue = processor.getControls();

    // Without a second variant the control belongs to the filter face alone. Going to the filter,
    // 1 > 0 shows it; going to the vocoder, 0 > 1 hides it.
    if (vstIndex < 0 || catalogue.getNumPropertySubSets (vstIndex) < 2)
    {
        setControlVisible (controlIndex, from > to);
        ++position;
        return;
    }

    // The variant is this page's own state; the catalogue entry stays as it is for every
    // other reader.
    activateSubSet (controlIndex, appManager.getOneBasedMultipart(), to);
    // Looks up the next entry by key instead of incrementing, so the loop does not depend on the
    // old iterator surviving the change of variant.
    position = controls.upper_bound (controlIndex);
}

// Works on the active face only, and returns early when its link state is unchanged, so the
// picture and couplers are not touched on each update.
void HL_EditPage_Filter::setFilterLinkStatus (bool link)
{
    auto setCoupling = [this, link] (Coupler c) {
        if (couplers[(size_t) c]->isCoupled() != link)
            couplers[(size_t) c]->setCoupling (link);
    };

    if (appManager.isVocoderActive())
    {
        if (link == vocoderLinkShown)
            return;
        vocoderLinkShown = link;
        setCoupling (qFactor);
        setCoupling (spread);
        showImage (link ? vocoderLinkedImage : vocoderImage);
    }
    else
    {
        if (link == filterLinkShown)
            return;
        filterLinkShown = link;
        setCoupling (resonance);
        setCoupling (envAmount);
        setCoupling (keyFollow);
        showImage (link ? filterLinkedImage : filterImage);
    }
}

void HL_EditPage_Filter::update()
{
    const auto vocoder = appManager.isVocoderActive();

    // The face must be settled before the link state and points, which are applied to whichever
    // face is active.
    if (vocoder != vocoderFace)
    {
        vocoderFace = vocoder;
        setFiltermode (vocoder);
    }

    setFilterLinkStatus (linkTest());

    const auto activePart = appManager.getOneBasedMultipart();
    // Reads control 54 + i for the active part, so value (2) is control 56; a missing entry gives
    // 0.
    auto value = [&] (int i) {
        const auto position = findVstIndex ((unsigned short) (firstFilterEnvelopeControl + i), activePart, pageCodes::singleParameter);
        return position >= 0 ? (int) appManager.getShownParameterValue (position) : 0;
    };

    if (vocoder)
    {
        vocoderPoints.set (0, { 0, 0 });
        vocoderPoints.set (1, { value (0), 127 });
        vocoderPoints.set (2, { value (1), 0 });
        vocoderEnvelope->update();
    }
    else
    {
        // Points 2 and 3 share the level of control 56, which makes the segment between them flat.
        // Values 10, 20, 64, 30, 40 for controls 54 to 58 give (0, 0), (10, 127), (20, 64), (30,
        // 64), (40, 0).
        filterPoints.set (0, { 0, 0 });
        filterPoints.set (1, { value (0), 127 });
        filterPoints.set (2, { value (1), value (2) });
        filterPoints.set (3, { value (3), value (2) });
        filterPoints.set (4, { value (4), 0 });
        filterEnvelope->update();
    }

    HL_EditPage::update();
}

// Resolves the position just as update() does, so an edit lands in the entry the points are read
// from.
void HL_EditPage_Filter::envelopePointChanged (int controlIndex, int value)
{
    const auto position = findVstIndex ((unsigned short) controlIndex, appManager.getOneBasedMultipart(), pageCodes::singleParameter);
    appManager.setParameterValue (PX_Parameter ((juce::uint32) position, value, EventType::viewEdit));
}

// The range is controls 54 to 58 on both faces; the vocoder's points use 54 and 55, which lie
// inside it.
void HL_EditPage_Filter::envelopeDragStarted()
{
    // Every time and level the envelope sets, so one drag is one undo step.
    envelopeGesture.begin (firstFilterEnvelopeControl, 5);
}

void HL_EditPage_Filter::envelopeDragEnded()
{
    envelopeGesture.end();
}
