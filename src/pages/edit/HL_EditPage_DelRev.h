#pragma once

#include <array>

#include "core/programs/PX_MultiProgram.h"
#include "pages/base/HL_EditPage.h"

/** The Delay/Reverb page of the Single. The effect mode (control 112) decides which
    controls show, which variant of 114, 116, 117 and 118 they show and which artwork lies
    behind them. */
class HL_EditPage_DelRev : public HL_EditPage,
                           public HL_DelayReverbControls
{
public:
    enum Image
    {
        offImage,
        delayImage,
        reverbImage,
        reverbFeedbackImage,
        patternImage,
        numImages
    };

    HL_EditPage_DelRev (IfcProcessor& processor, IfcAppManager& appManager, HL_LookAndFeel& lookAndFeel,
                        int editPageId = editPages::toInt (EditPageId::singleDelRev), int part = 0);

    void setImage (const juce::Image& image) override;
    void update() override;
    void sliderValueChanged (juce::Slider* slider) override;

    void setFxMode();
    void setFxMode_Delay();
    void setFxMode_Reverb();
    void setFxMode_RevFeedback();
    void setFxMode_Pattern();
    void configure_Time_PreDelayControl (int mode);
    void enableControlsBySynthType (int mode);
    void setProperty_DelayRate();
    void setProperty_DelayDepth();
    void setProperty_DelayShape();
    void setProperty_ReverbType();
    void setProperty_ReverbDamping();
    void setProperty_ReverbDecayTime();

protected:
    /** The part whose entry a control reads and writes on this page. */
    virtual int partOfControl (unsigned short controlIndex) const;
    int valueOf (unsigned short controlIndex);
    void applyPresentation (int mode);
    void showImage (int which);

    int effectMode = 0;
    /** The background piece the artworks are composed over, and each artwork composed. */
    juce::Image pagePiece;
    std::array<juce::Image, numImages> pageImages;
};
