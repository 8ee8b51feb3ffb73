#pragma once

#include "plugin/ApplicationManagerFixture.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"
#include "core/programs/PX_SettingsState.h"
#include "pages/base/HL_EditPage.h"
#include "pages/base/HL_PageImage.h"
#include "support/TestHelpers.h"

/** An instance with Single 0 active and the synthesizer's output open and quiet, and a
    look and feel for the pages under test. */
struct PageFixture : AppManagerFixture
{
    HL_LookAndFeel lookAndFeel;

    explicit PageFixture (int synthType = 3)
    {
        ifc().getSettings().setSynthType (synthType, false);
        manager().activateSingleProgram (0);
        openSynthOutput();
        waitForSynth (6);
        waitForSetupSent();
        clearSentToSynth();
        takeHostMessages();
    }

    /** A page laid out at the page size over a plain background. */
    template <typename Page, typename... Args>
    std::unique_ptr<Page> makePage (Args... args)
    {
        auto page = std::make_unique<Page> (ifc(), manager(), lookAndFeel, args...);
        page->setBounds (0, 0, 616, 540);
        page->setImage (plainBackground());
        return page;
    }

    /** The background makePage lays a page over, in the look's current theme. */
    juce::Image plainBackground() const
    {
        juce::Image background (juce::Image::RGB, 616, 540, true);
        background.clear (background.getBounds(), lookAndFeel.findColour (36));
        return background;
    }

    /** Whether the page's picture is that artwork (its number among the carried pictures)
        over the background: what the user sees of the page under its controls. */
    bool showsArtwork (HL_EditPage& page, int artworkIndex, const juce::Image& background)
    {
        return testHelpers::differingPixels (page.getImage(), HL_PageImage::compose (background, lookAndFeel, artworkIndex)) == 0;
    }

    bool showsArtwork (HL_EditPage& page, int artworkIndex) { return showsArtwork (page, artworkIndex, plainBackground()); }

    /** The visible face of a control: its sub-control or the slider itself. */
    static juce::Component* faceOf (PX_Slider& control)
    {
        auto* sub = control.getSubControl();
        return sub != nullptr ? sub : &control;
    }
};
