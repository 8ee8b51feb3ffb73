#pragma once

#include <JuceHeader.h>
#include <array>

#include "controls/display/PX_KeyZoneListener.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;

/**
    The on-screen MIDI keyboard, drawn with the program's key pictures.

    Notes played on it enter the plug-in through the MIDI device manager's on-screen
    keyboard input, as if they came from a MIDI keyboard, on the active part's channel. In
    the Multi modes it shows the parts' key zones as coloured bands (only the active part's
    zone, or all sixteen), and a left click or drag reports a zone edge and a key to its
    key-zone listeners; only the channel strip's popup keyboard has a listener.

    The zones and the channel are copies refreshed on each change notice the owner wires
    to changeListenerCallback (the value queue's; in the window also the settings record's).
    Message thread only, except the note callbacks, which the keyboard state may call on
    any thread; notes reach the plug-in only from the message thread.
*/
class PX_MidiKeyboardComp : public juce::MidiKeyboardComponent,
                            public juce::ChangeListener,
                            public juce::AsyncUpdater
{
public:
    PX_MidiKeyboardComp (juce::MidiKeyboardState& state, juce::MidiKeyboardComponent::Orientation orientation,
                         IfcProcessor& processor, IfcAppManager& manager, HL_LookAndFeel& windowLook);
    ~PX_MidiKeyboardComp() override;

    //==============================================================================
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;
    /** A left mouse-down chooses the zone edge nearer the click and reports it; always true,
        so the note is played as well. */
    bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    /** Reports the edge chosen by the last left mouse-down for every key the drag enters. */
    bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    /** Reads the parts' zones, the active part and its channel again; repaints on a change. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Lets the keys follow notes that reached the keyboard state off the message thread. */
    void handleAsyncUpdate() override;

    //==============================================================================
    /** All parts' zones (true) or only the active part's (false); repaints. */
    void setShowAllKeyZones (bool showAll);

    /** Appends the listener unless it is null or already registered; not owned. */
    void addListener (PX_KeyZoneListener* listener);
    void removeListener (PX_KeyZoneListener* listener);

    /** Tells every listener, the last added first, that the edge moves to the note. The
        note is kept inside 0..127 and on its side of the active part's other edge. A
        listener may delete the keyboard or remove listeners meanwhile. */
    void sendKeyzoneChangeMessage (int edge, int note);

    /** The zone of a one-based part as last read (lowest, highest); 0, 0 outside 1..16. */
    std::pair<int, int> getKeyZone (int part) const noexcept;

    static constexpr int maxParts = 16;

private:
    /** The part's current Low Key (edge 0) or High Key (edge 1) value from the value path. */
    int readZoneValue (int part, int edge) const;
    /** The part's zone now: (0, 0) for part 0. */
    std::pair<int, int> currentZone (int part) const;
    bool isNoteInZone (int note, const std::pair<int, int>& zone) const noexcept;
    /** Top and height of band i of n; the same on white and black keys, so a part's band
        runs straight across the keyboard. */
    juce::Rectangle<float> bandArea (juce::Rectangle<float> key, int band, int numBands) const;
    void drawKeyPicture (juce::Graphics& g, juce::Rectangle<float> area, int imageIndex, juce::Image& cache);
    void drawZones (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isBlack);
    bool isMultiMode() const;

    IfcProcessor& processor;
    IfcAppManager& manager;
    HL_LookAndFeel& look;
    juce::Array<PX_KeyZoneListener*> listeners;
    bool showAllKeyZones = false;
    int dragEdge = -1;
    int lastActivePart = 0;
    juce::Image whiteUp, whiteDown, blackUp, blackDown;
    std::array<std::pair<int, int>, maxParts> zones {};

    JUCE_DECLARE_WEAK_REFERENCEABLE (PX_MidiKeyboardComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiKeyboardComp)
};
