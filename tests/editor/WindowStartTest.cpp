// What a window builds when it opens and what waits until it is first needed: the pages
// nobody looks at compose their pictures and rescale their knobs only once shown, and then
// show exactly what a page composed at once shows; an instance without a window loads no face.

#include <gtest/gtest.h>

#include "controls/PX_FilmStripControl.h"
#include "controls/PX_Slider.h"
#include "editor/PX_BackgroundComposer.h"
#include "editor/WindowFixture.h"
#include "pages/HL_EditPage_Assign.h"
#include "pages/HL_EditPage_DelRev.h"

namespace
{
    /** The page picture as composing at once made it: the window's background under the
        page area with the artwork drawn over it. */
    juce::Image pagePictureComposedAtOnce (PX_Editor& window, int artworkIndex)
    {
        const auto area = window.getPageArea().getBounds();
        const auto piece = window.getBackgroundImage().getClippedImage ({ area.getX(), area.getY(), 616, 540 });
        juce::Image image (juce::Image::RGB, 616, 540, true);
        juce::Graphics g (image);
        g.drawImageAt (piece, 0, 0);
        g.drawImageAt (window.getAppManager().getHLLookAndFeel().findImage (artworkIndex), 0, 0);
        return image;
    }

    int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return -1;

        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;

        return differing;
    }

    template <typename Page>
    Page& windowPage (WindowFixture& f, EditPageId id)
    {
        auto* page = dynamic_cast<Page*> (f.window().getPageArea().findComponent (editPages::toInt (id)));
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** Paints the window whole, as its first paint on screen does. */
    void paintWindow (PX_Editor& window)
    {
        juce::Image target (juce::Image::RGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (target);
        window.paintEntireComponent (g, true);
    }
}

TEST (WindowStart, HiddenPagesComposeTheirPictureWhenTheirButtonShowsThem)
{
    WindowFixture f (0);
    auto& window = f.window();
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);
    auto& delRev = windowPage<HL_EditPage_DelRev> (f, EditPageId::singleDelRev);

    ASSERT_NE (f.shownPage(), editPages::toInt (EditPageId::assign));
    auto* shown = dynamic_cast<HL_EditPage*> (window.getPageArea().getViewedComponent());
    ASSERT_NE (shown, nullptr);
    EXPECT_FALSE (shown->isPictureDeferred()) << "the page on screen has its picture";

    for (auto* page : { (HL_EditPage*) &assign, (HL_EditPage*) &delRev })
    {
        SCOPED_TRACE (page->getEditPageId());
        EXPECT_TRUE (page->isPictureDeferred());
        EXPECT_TRUE (page->getImage().isValid()) << "a hidden page holds the current background meanwhile";
    }

    // The page's own button brings it up with the picture composing at once would have made.
    f.click ("btnAssign");
    ASSERT_EQ (f.shownPage(), editPages::toInt (EditPageId::assign));
    EXPECT_FALSE (assign.isPictureDeferred());
    EXPECT_EQ (pixelsThatDiffer (assign.getImage(), pagePictureComposedAtOnce (window, HL_EditPage_Assign::artworkIndex)), 0);

    // The Delay/Reverb page composes the artwork of its effect mode, the same as before.
    f.click ("btnDelRev");
    ASSERT_EQ (f.shownPage(), editPages::toInt (EditPageId::singleDelRev));
    EXPECT_FALSE (delRev.isPictureDeferred());
    EXPECT_EQ (pixelsThatDiffer (delRev.getImage(), pagePictureComposedAtOnce (window, 22 + delRev.getShownImage())), 0);
}

TEST (WindowStart, ThemeChangeReachesPagesNotYetShown)
{
    WindowFixture f (0);
    auto& window = f.window();
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);

    window.moreMenuItemChosen (26);   // "Nightly"
    ProcessorHarness::pump (10);
    EXPECT_TRUE (assign.isPictureDeferred());

    f.click ("btnAssign");
    EXPECT_EQ (pixelsThatDiffer (assign.getImage(), pagePictureComposedAtOnce (window, HL_EditPage_Assign::artworkIndex)), 0)
        << "the page shows the new theme, composed when shown";
}

TEST (WindowStart, KnobsOfHiddenPagesRescaleTheirStripsWhenFirstDrawn)
{
    WindowFixture f (0);
    auto& assign = windowPage<HL_EditPage_Assign> (f, EditPageId::assign);

    int pending = 0;
    for (auto& [index, control] : assign.getControlMap())
        if (control->isFilmStripScalingPending())
            ++pending;
    EXPECT_GT (pending, 0) << "knobs of a page not shown wait with their strips";

    f.click ("btnAssign");
    paintWindow (f.window());

    auto& lf = f.window().getAppManager().getHLLookAndFeel();
    const auto& catalogue = f.ifc().getControls();
    int compared = 0;

    for (auto& [index, control] : assign.getControlMap())
    {
        const auto position = assign.findVstIndex (index, 0, control->getPageCode());
        if (! control->isVisible() || control->getWidth() <= 0 || position < 0)
            continue;

        SCOPED_TRACE (control->getName());
        EXPECT_FALSE (control->isFilmStripScalingPending()) << "drawn, so rescaled";

        // The same strip a knob standing alone rescales at once for that size.
        PX_Slider alone (catalogue.ctrlProperties.getSubSet (position, assign.getActiveSubSet (index)), lf, 3);
        alone.setBounds (control->getBounds());
        EXPECT_EQ (control->getFilmStrip().getPixelData(), alone.getFilmStrip().getPixelData());
        ++compared;
    }

    EXPECT_GT (compared, 0);
}

TEST (WindowStart, AnInstanceWithoutAWindowLoadsNoFace)
{
    PageFixture f;
    auto& lf = f.manager().getHLLookAndFeel();
    // The fixture's own look and feel shares the faces; nothing has drawn text yet.
    EXPECT_FALSE (lf.areFacesLoaded());

    EXPECT_EQ (lf.getFont (0).getTypefaceName(), juce::String ("DejaVu Sans"));
    EXPECT_TRUE (lf.areFacesLoaded());
    EXPECT_TRUE (f.lookAndFeel.areFacesLoaded()) << "one pair of faces for every look and feel";
}
