/*
 * Declares an edit page that owns an envelope editor, the points it draws and the undo gesture for
 * its drags.
 */
#pragma once

#include <memory>

#include "pages/base/HL_EditPage.h"
#include "pages/envelope/PX_5P_Env.h"
#include "pages/envelope/PX_EnvelopeListener.h"
#include "pages/envelope/HL_EnvelopeUndoGesture.h"

/** The oscillator page with the amplifier envelope (controls 59 to 63). */
class HL_EditPage_OSC : public HL_EditPage,
                        public PX_EnvelopeListener
{
public:
    HL_EditPage_OSC (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);
    ~HL_EditPage_OSC() override;

    void resized() override;
    void setImage (const juce::Image& image) override;
    void update() override;
    void envelopePointChanged (int controlIndex, int value) override;
    void envelopeDragStarted() override;
    void envelopeDragEnded() override;
    /* Only stores the colours; the editor receives them at the next resized() or setImage(). */
    void setEnvelopeColours (juce::Colour background, juce::Colour line) override
    {
        envelopeBackgroundColour = background;
        envelopeColour = line;
    }

    juce::Array<juce::Point<int>>& createEnvPointsArray();

    juce::Colour envelopeColour { 0xffffffff };
    juce::Colour envelopeBackgroundColour { 0x00000000 };

private:
    /* The editor keeps a reference to this array, so it must stay declared before the editor and
       be destroyed after it. */
    juce::Array<juce::Point<int>> envelopePoints;
    std::unique_ptr<PX_5P_Env> envelope;
    HL_EnvelopeUndoGesture envelopeGesture { processor, appManager, *this };
};
