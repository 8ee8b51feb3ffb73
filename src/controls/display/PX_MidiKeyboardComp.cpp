#include "controls/display/PX_MidiKeyboardComp.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_MidiInput.h"

namespace
{
    // The parts' key-zone controls: Part Low Key and Part High Key on the Multi's part page.
    constexpr juce::uint16 lowKeyParameter = 35;
    constexpr juce::uint16 highKeyParameter = 36;
    constexpr int partPageCode = pageCodes::multi;

    // Pictures of the image table.
    constexpr int whiteKeyUpImage = 2;
    constexpr int blackKeyUpImage = 3;
    constexpr int whiteKeyDownImage = 4;
    constexpr int blackKeyDownImage = 5;

    // Theme colour ids of the zone bands.

    // The bands start this far below the top edge of the keys, clear of the frame.
    constexpr float bandTopMargin = 2.0f;
}

PX_MidiKeyboardComp::PX_MidiKeyboardComp (juce::MidiKeyboardState& keyboardState, juce::MidiKeyboardComponent::Orientation keyboardOrientation,
                                          IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& windowLook)
    : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation), processor (p), manager (m), look (windowLook)
{
    setOpaque (true);

    // The framework's keyboard looks for changed keys twenty times a second, even while no
    // note comes; this keyboard hears every note itself (the callbacks below) and redraws
    // then, so that timer only woke the window for nothing. Its Timer base is private, hence
    // the explicit conversion, which the language allows to an inaccessible base.
    ((juce::Timer*) static_cast<juce::MidiKeyboardComponent*> (this))->stopTimer();
}

PX_MidiKeyboardComp::~PX_MidiKeyboardComp()
{
    cancelPendingUpdate();
}

//==============================================================================
void PX_MidiKeyboardComp::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float noteVelocity)
{
    // Notes reach the plug-in only from the message thread: the mouse plays there, while
    // notes that arrive from MIDI inputs on their own threads are already in the plug-in
    // and are only shown.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* input = processor.getMidiDeviceManager().getKeyboardStateInput())
            input->injectNoteOnFromOSKeyboard (channel, note, noteVelocity);

        handleAsyncUpdate();
        return;
    }

    triggerAsyncUpdate();
}

void PX_MidiKeyboardComp::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* input = processor.getMidiDeviceManager().getKeyboardStateInput())
            input->injectNoteOffFromOSKeyboard (channel, note);

        handleAsyncUpdate();
        return;
    }

    triggerAsyncUpdate();
}

void PX_MidiKeyboardComp::handleAsyncUpdate()
{
    // Keys are drawn down or up from the keyboard state when painted; the framework's timer,
    // which would redraw just the changed keys, is stopped (see the constructor).
    repaint();
}

//==============================================================================
void PX_MidiKeyboardComp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const int active = manager.getOneBasedMultipart();
    bool changed = false;

    const int numParts = juce::jlimit (0, maxParts, processor.getNumMultiparts());

    for (int part = 1; part <= numParts; ++part)
    {
        const std::pair<int, int> zone { readZoneValue (part, 0), readZoneValue (part, 1) };

        if (zones[(size_t) part - 1] != zone)
        {
            zones[(size_t) part - 1] = zone;
            changed = true;
        }
    }

    if (active != lastActivePart)
    {
        lastActivePart = active;
        changed = true;
    }

    const int channel = juce::jlimit (0, 15, manager.getMidiChannelFromOneBasedMultipart (active));
    setMidiChannel (channel + 1);

    if (getMidiChannelsToDisplay() != (1 << channel))
        setMidiChannelsToDisplay (1 << channel);

    if (changed)
        repaint();
}

//==============================================================================
void PX_MidiKeyboardComp::setShowAllKeyZones (bool showAll)
{
    showAllKeyZones = showAll;
    repaint();
}

void PX_MidiKeyboardComp::addListener (PX_KeyZoneListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PX_MidiKeyboardComp::removeListener (PX_KeyZoneListener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

std::pair<int, int> PX_MidiKeyboardComp::getKeyZone (int part) const noexcept
{
    return juce::isPositiveAndNotGreaterThan (part, maxParts) && part > 0 ? zones[(size_t) part - 1]
                                                                          : std::pair<int, int> { 0, 0 };
}

//==============================================================================
int PX_MidiKeyboardComp::readZoneValue (int part, int edge) const
{
    const auto encoded = PX_CtrlPropertySet::encodeCtrlIndex (edge == 0 ? lowKeyParameter : highKeyParameter,
                                                              part, partPageCode);
    const int position = processor.getControls().getVstIndexOfEncodedIndex (encoded);
    return position < 0 ? 0 : (int) manager.getShownParameterValue (position);
}

std::pair<int, int> PX_MidiKeyboardComp::currentZone (int part) const
{
    if (part <= 0 || part > maxParts)
        return { 0, 0 };

    return { readZoneValue (part, 0), readZoneValue (part, 1) };
}

bool PX_MidiKeyboardComp::isNoteInZone (int note, const std::pair<int, int>& zone) const noexcept
{
    return zone.first <= note && note <= zone.second;
}

bool PX_MidiKeyboardComp::isMultiMode() const
{
    return manager.getEditMode() != editModes::single;
}

//==============================================================================
bool PX_MidiKeyboardComp::mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e)
{
    // Any click but a left one only plays the note, and a drag that follows it moves no edge.
    dragEdge = -1;

    if (! e.mods.isLeftButtonDown())
        return true;

    const auto zone = currentZone (manager.getOneBasedMultipart());
    const int splitNote = juce::jlimit (getRangeStart(), getRangeEnd(), zone.first + (zone.second - zone.first) / 2);
    const float split = getRectangleForKey (splitNote).getX();

    const auto pos = e.position;
    const bool insideHeight = pos.y >= 0.0f && pos.y < (float) getHeight();

    if (insideHeight && pos.x >= 0.0f && pos.x < split)
        dragEdge = 0;
    else if (insideHeight && pos.x >= split && pos.x < (float) getWidth())
        dragEdge = 1;

    if (dragEdge >= 0)
        sendKeyzoneChangeMessage (dragEdge, midiNoteNumber);

    return true;
}

bool PX_MidiKeyboardComp::mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent&)
{
    sendKeyzoneChangeMessage (dragEdge, midiNoteNumber);
    return true;
}

void PX_MidiKeyboardComp::sendKeyzoneChangeMessage (int edge, int note)
{
    note = juce::jlimit (0, 127, note);

    // An edge never passes the other one: a zone dragged beyond its far end stops there.
    const int active = manager.getOneBasedMultipart();

    if (active > 0 && (edge == 0 || edge == 1))
    {
        const auto zone = currentZone (active);
        note = edge == 0 ? juce::jmin (note, juce::jlimit (0, 127, zone.second))
                         : juce::jmax (note, juce::jlimit (0, 127, zone.first));
    }

    juce::WeakReference<PX_MidiKeyboardComp> self (this);

    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked (i)->keyZoneChanged (edge, note);

        if (self == nullptr)
            return;

        i = juce::jmin (i, listeners.size());
    }
}

//==============================================================================
void PX_MidiKeyboardComp::drawKeyPicture (juce::Graphics& g, juce::Rectangle<float> area, int imageIndex, juce::Image& cache)
{
    const auto target = area.toNearestInt();

    if (target.isEmpty())
        return;

    if (cache.getWidth() != target.getWidth() || cache.getHeight() != target.getHeight())
    {
        cache = look.findImageAtSize (imageIndex, target.getWidth(), target.getHeight());
    }

    if (cache.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageAt (cache, target.getX(), target.getY());
    }
    else
    {
        const bool black = imageIndex == blackKeyUpImage || imageIndex == blackKeyDownImage;
        g.setColour (black ? juce::Colours::black : juce::Colours::white);
        g.fillRect (target);
    }
}

juce::Rectangle<float> PX_MidiKeyboardComp::bandArea (juce::Rectangle<float> key, int band, int numBands) const
{
    // The bands share the height that white and black keys have in common, so band i
    // sits at the same height on every key and a zone reads as one straight band.
    const float top = bandTopMargin;
    const float height = juce::jmax (1.0f, getBlackNoteLength() - bandTopMargin) / (float) juce::jmax (1, numBands);
    return { key.getX(), top + (float) band * height, key.getWidth(), height };
}

void PX_MidiKeyboardComp::drawZones (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isBlack)
{
    if (! isMultiMode())
        return;

    auto& lf = look;
    const int active = lastActivePart;

    if (! showAllKeyZones)
    {
        if (isNoteInZone (note, getKeyZone (active)))
        {
            g.setColour (lf.findColour (ThemeColourId::keyZoneOther).withMultipliedAlpha (0.5f));
            g.fillRect (area.withTop (area.getY() + bandTopMargin));
        }
        return;
    }

    const int numParts = juce::jlimit (1, maxParts, processor.getNumMultiparts());

    for (int i = 0; i < numParts; ++i)
    {
        if (! isNoteInZone (note, zones[(size_t) i]))
            continue;

        auto band = bandArea (area, i, numParts);

        if (isBlack)
            band = band.getIntersection (area);

        g.setColour (lf.findColour (i + 1 == active ? ThemeColourId::keyZoneActive : ThemeColourId::keyZoneOther).withMultipliedAlpha (0.8f));
        g.fillRect (band);
    }
}

void PX_MidiKeyboardComp::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool, juce::Colour, juce::Colour)
{
    if (isDown)
        drawKeyPicture (g, area, whiteKeyDownImage, whiteDown);
    else
        drawKeyPicture (g, area, whiteKeyUpImage, whiteUp);

    drawZones (midiNoteNumber, g, area, false);
}

void PX_MidiKeyboardComp::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool, juce::Colour)
{
    if (isDown)
        drawKeyPicture (g, area, blackKeyDownImage, blackDown);
    else
        drawKeyPicture (g, area, blackKeyUpImage, blackUp);

    drawZones (midiNoteNumber, g, area, true);
}
