#pragma once

#include <JuceHeader.h>

#include "pages/envelope/PX_EnvelopeListener.h"

/** An envelope drawn as a filled shape whose points can be dragged. The owner fills the
    points (x the time, y the level) and calls update(); a drag writes the dragged point and
    reports the changed times and levels to the listeners. Points are drawn from values
    clamped into the ranges, so they stay inside the area and in order whatever the values. */
class PX_5P_Env : public juce::ImageComponent
{
public:
    PX_5P_Env (juce::Array<juce::Point<int>>& points, const juce::Range<int> levelRange,
               const juce::Range<int> timeRange, int firstControl, float handleSize);
    ~PX_5P_Env() override;

    void update();
    void preRenderOutput();
    void resized() override;
    void setEnabled (bool shouldBeEnabled);
    void setImage (const juce::Image& image);
    void addListener (PX_EnvelopeListener* listener);
    void sendChangeMessage (int controlIndex, int value);

    void setEnvelopeColour (juce::Colour c) { envelopeColour = c; }
    void setBackgroundColour (juce::Colour c) { backgroundColour = c; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void computeDrawingPoints();
    /** Calls fn on every listener, the last added first; stops when the envelope is deleted
        during a call and skips listeners removed meanwhile. */
    template <typename Fn>
    void callListeners (Fn&& fn);

    int firstControl;
    bool following = false;
    int draggedPoint = 0;
    float segmentWidth = 0.0f;
    float height = 0.0f;
    juce::Range<int> levelRange;
    juce::Range<int> timeRange;
    juce::Array<juce::Point<int>>& points;
    juce::Array<juce::Point<int>> lastPoints;
    juce::Array<juce::Point<float>> drawingPoints;
    juce::Array<PX_EnvelopeListener*> listeners;
    float handleSize;
    bool mouseOver = false;
    bool dragAnnounced = false;   // the listeners were told of the drag now held
    juce::Colour envelopeColour { 0xffffffff };
    juce::Colour backgroundColour { 0x00000000 };
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_5P_Env)
};
