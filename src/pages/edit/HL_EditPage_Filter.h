#pragma once

#include <array>
#include <memory>

#include "pages/base/HL_EditPage.h"
#include "pages/envelope/PX_5P_Env.h"
#include "pages/envelope/PX_EnvelopeListener.h"
#include "pages/envelope/HL_EnvelopeUndoGesture.h"

class PX_SliderCoupler;

/** The filter page. While the program's vocoder is on it shows the vocoder face: eleven
    controls in their vocoder variants, six hidden, and a three-point vocoder envelope in
    place of the filter envelope. With Filter Select at its maximum the knobs of the two
    filters are coupled and the linked artwork shows. */
class HL_EditPage_Filter : public HL_EditPage,
                           public PX_EnvelopeListener
{
public:
    enum Image
    {
        filterImage,
        vocoderImage,
        filterLinkedImage,
        vocoderLinkedImage,
        numImages
    };
    enum Coupler
    {
        resonance,
        envAmount,
        keyFollow,
        qFactor,
        spread,
        numCouplers
    };

    HL_EditPage_Filter (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel);
    ~HL_EditPage_Filter() override;

    void resized() override;
    void setImage (const juce::Image& image) override;
    void update() override;
    void envelopePointChanged (int controlIndex, int value) override;
    void envelopeDragStarted() override;
    void envelopeDragEnded() override;
    void setEnvelopeColours (juce::Colour background, juce::Colour line) override
    {
        envelopeBackgroundColour = background;
        envelopeColour = line;
    }

    void setFiltermode (bool vocoder);
    void setFilterLinkStatus (bool link);
    void activateControlSubset (ControlMap::iterator& position, int vstIndex, unsigned short controlIndex, int from, int to);
    juce::Array<juce::Point<int>>& createFilterEnvPointsArray();
    juce::Array<juce::Point<int>>& createVocoderEnvPointsArray();

    juce::Colour envelopeColour { 0xffffffff };
    juce::Colour envelopeBackgroundColour { 0x00000000 };

private:
    bool linkTest();
    void showImage (int which);

    juce::Rectangle<int> envelopeArea { 41, 332, 298, 97 };
    bool filterLinkShown = false;
    bool vocoderLinkShown = false;
    bool vocoderFace = false;
    /** The background piece the artworks are composed over, and each artwork composed. */
    juce::Image pagePiece;
    std::array<juce::Image, numImages> pageImages;
    juce::Array<juce::Point<int>> filterPoints;
    juce::Array<juce::Point<int>> vocoderPoints;
    std::unique_ptr<PX_5P_Env> filterEnvelope;
    std::unique_ptr<PX_5P_Env> vocoderEnvelope;
    std::array<std::unique_ptr<PX_SliderCoupler>, numCouplers> couplers;
    HL_EnvelopeUndoGesture envelopeGesture { processor, appManager, *this };
};
