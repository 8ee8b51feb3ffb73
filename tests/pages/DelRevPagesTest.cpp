/*
 * Drives the delay and reverb pages of the Single and the Multi through their effect modes and
 * checks which controls, names, ranges and artwork they show. Most tests go through DelRev, which
 * sets the Single's parameters, waits until they hold the values and only then updates the page,
 * because the page is expected to follow them on update(). What a control means is a numbered
 * variant in a catalogue shared by all pages, while each page keeps its own choice of variant. The
 * last test works on the Multi page, where the send belongs to the active part and the effect to
 * the whole Multi.
 */
#include "pages/PageFixture.h"

#include "catalogue/PX_HLControls.h"
#include "pages/edit/HL_EditPage_DelRev.h"
#include "pages/edit/HL_EditPage_DelRev_Multi.h"

namespace
{
    /** The page's artworks, by effect presentation. */
    enum Artwork
    {
        // The numbers are handed to the fixture's artwork check and run on from 22 to 26, so a new
        // entry in the middle would shift those after it.
        offArtwork = 22,
        delayArtwork,
        reverbArtwork,
        reverbFeedbackArtwork,
        patternArtwork
    };

    // Holds references only: the fixture and the page must outlive it.
    struct DelRev
    {
        PageFixture& f;
        HL_EditPage_DelRev& page;

        // Returns once the parameter holds the value. Part 0 addresses the Single. On a timeout
        // the assertion leaves only this function, and the caller carries on.
        void setSingle (int control, int value)
        {
            const auto vst = f.vstIndex (control, 0, 0);
            f.set (vst, value, 0);
            ASSERT_TRUE (f.waitForValue (vst, value));
        }

        // The mode is set last and the page updated once, so it sees all three values together.
        // The defaults also reset what an earlier call left: mode (7) after mode (3, 0, 3) puts
        // the reverb type back to 0.
        void mode (int m, int clock = 0, int reverbType = 0)
        {
            setSingle (148, clock);
            setSingle (117, reverbType);
            setSingle (112, m);
            page.update();
        }

        bool shows (Artwork artwork) { return f.showsArtwork (page, artwork); }
        // The id must be one the page has, as the result of the lookup is used directly.
        bool shown (int control) { return page.findControl ((unsigned short) control)->isSliderOrSubControlVisible(); }
        juce::String name (int control)
        {
            auto* c = page.findControl ((unsigned short) control);
            const auto vst = f.vstIndex (control, 0, 0);
            // The name comes from the variant this page has active, not from the catalogue's
            // current one. A control with a negative maximum gets a "?" appended, so that an exact
            // comparison of its name fails too.
            return f.ifc().getControls().ctrlProperties.getSubSet (vst, page.getActiveSubSet ((unsigned short) control)).getDisplayName()
                   + (c->getMidiMaximum() >= 0 ? "" : "?");
        }
    };
}

//==============================================================================
TEST (DelRevPages, PresentationsFollowTheEffectMode)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_DelRev>();
    DelRev d { f, *page };

    // at construction: off
    EXPECT_TRUE (d.shows (offArtwork));
    for (int c : { 148, 119, 115, 117, 116, 118 })
        EXPECT_FALSE (d.shown (c)) << c;

    d.mode (2, 0, 3); // Reverb, Hall
    EXPECT_TRUE (d.shows (reverbArtwork));
    for (int c : { 148, 119, 117, 116, 118, 114 })
        EXPECT_TRUE (d.shown (c)) << c;
    EXPECT_FALSE (d.shown (115));
    EXPECT_EQ (d.name (116), "Delay/Reverb Decay Time");
    // The trailing space is part of the name, and the comparison is exact.
    EXPECT_EQ (d.name (117), "Reverb Type ");
    EXPECT_EQ (d.name (118), "Reverb Damping");
    EXPECT_EQ (d.name (114), "Reverb Pre-Delay");
    // The meaning also sets the range: variant 4 of control 114 ends at 28, while variant 0, the
    // delay time, goes up to 127.
    EXPECT_EQ (page->getActiveSubSet (114), 4);
    EXPECT_EQ (page->findControl (114)->getMidiMaximum(), 28);

    d.mode (3, 0, 3); // reverb with feedback: only 115 and the artwork change
    EXPECT_TRUE (d.shown (115));
    EXPECT_TRUE (d.shows (reverbFeedbackArtwork));
    EXPECT_EQ (d.name (117), "Reverb Type ");

    d.mode (7); // "Delay 4:1"
    EXPECT_TRUE (d.shows (delayArtwork));
    EXPECT_EQ (d.name (114), "Delay Time");
    EXPECT_EQ (d.name (116), "Delay Rate");
    EXPECT_TRUE (d.shown (114));

    d.mode (12); // a pattern
    EXPECT_TRUE (d.shows (patternArtwork));
    EXPECT_FALSE (d.shown (148));
    // The clock is 0 here, so it is the pattern that hides the time, not the clock as in the next
    // step.
    EXPECT_FALSE (d.shown (114));
    EXPECT_EQ (d.name (117), "Delay/Reverb Depth");

    d.mode (1, 3); // a clock hides the time in every mode
    EXPECT_FALSE (d.shown (114));
}

TEST (DelRevPages, AVariantNarrowerThanTheStoredByteIsClampedAndTheCatalogueIsNotSwitched)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_DelRev>();
    // A second page of the same kind, left alone while the first one changes, shows whether a
    // switch of variant leaks from one page to another.
    auto other = f.makePage<HL_EditPage_DelRev>();
    DelRev d { f, *page };

    // 120 fits the delay time's range of 0 to 127 but not the pre-delay's, so the knob has to come
    // down to 28.
    d.setSingle (114, 120);
    d.mode (2, 0, 3); // Hall: pre-delay up to 28
    auto* preDelay = page->findControl (114);
    EXPECT_EQ (preDelay->getMidiValue(), 28);

    // the shared catalogue and another page keep the delay variants
    const auto& catalogue = f.ifc().getControls();
    // Addresses are compared, not contents: the catalogue must still hand out the very object of
    // variant 0.
    for (int c : { 114, 116, 117, 118 })
        EXPECT_EQ (&catalogue.get (f.vstIndex (c, 0, 0)), &catalogue.ctrlProperties.getSubSet (f.vstIndex (c, 0, 0), 0)) << c;
    EXPECT_EQ (other->getActiveSubSet (114), 0);
    EXPECT_EQ (other->findControl (114)->getMidiMaximum(), 127);

    // a turn of the clamped knob sends a value inside its range
    f.clearSentToSynth();
    // One step down from 28 must send 27. A knob that still held 120 behind its display would send
    // 119.
    preDelay->setValue (preDelay->getValue() - 1.0, juce::sendNotificationSync);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (114, 0, 0), 27));
}

// The undo list names a change by the catalogue's rule of which meaning the page shows: in
// every mode, for reverb types in and beyond the list, each control the page shows has the
// meaning the rule gives for the values.
TEST (DelRevPages, EveryControlShownHasTheMeaningTheCatalogueGivesForTheValues)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_DelRev>();
    DelRev d { f, *page };
    const auto& catalogue = f.ifc().getControls();
    // The catalogue asks for values by parameter number alone. This looks each one up in the
    // Single as it stands at the moment of the call.
    const auto valueOf = [&] (int parameter) { return (int) f.manager().getParameterValue (f.vstIndex (parameter, 0, 0)); };

    // 26 modes with three reverb types each make 78 rounds, and each round waits for its
    // parameters before the page is read.
    for (int mode = 0; mode <= 25; ++mode)
    {
        for (int type : { 0, 3, 7 })
        {
            d.mode (mode, 0, type);

            for (int c : { 114, 116, 117, 118 })
            {
                // Hidden controls are passed over, since the rule speaks only of what the page
                // shows; control 114 in pattern mode 12 is one.
                if (d.shown (c))
                {
                    EXPECT_EQ (page->getActiveSubSet ((unsigned short) c), catalogue.getShownSubSet (f.vstIndex (c, 0, 0), valueOf))
                        << "mode " << mode << ", reverb type " << type << ", control " << c;
                }
            }
        }
    }
}

TEST (DelRevPages, GenerationADisablesTheEffectControlsOutsideDelayModes)
{
    // The argument 0 selects the generation this test is about; the other tests here use the
    // fixture's default.
    PageFixture f (0);
    auto page = f.makePage<HL_EditPage_DelRev>();
    DelRev d { f, *page };

    d.mode (2);
    // 115 is not in this list because the presentation test expects it to be hidden in mode 2.
    for (int c : { 114, 116, 117, 118, 119, 148 })
        EXPECT_FALSE (page->findControl ((unsigned short) c)->isEnabled()) << c;

    // Coming from mode 2, this shows that the controls are enabled again, not merely that they
    // start out enabled.
    d.mode (1);
    for (int c : { 114, 115, 116, 117, 118, 119, 148 })
        EXPECT_TRUE (page->findControl ((unsigned short) c)->isEnabled()) << c;
}

TEST (DelRevPages, AThemeChangeKeepsThePresentation)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_DelRev>();
    DelRev d { f, *page };
    d.mode (1);

    f.lookAndFeel.setColourTheme (3);
    juce::Image background (juce::Image::RGB, 616, 540, true);
    // No update() follows, so the page has to keep the delay presentation through setImage itself.
    page->setImage (background);
    EXPECT_TRUE (f.showsArtwork (*page, delayArtwork, background));
    // 115 is hidden while the effect is off, so a fall back to the initial presentation would show
    // here.
    EXPECT_TRUE (d.shown (115));
}

TEST (DelRevPages, TheMultiPageSendsTheActivePartsSendAndTheMultisEffect)
{
    PageFixture f;
    auto single = f.makePage<HL_EditPage_DelRev>();
    auto page = f.makePage<HL_EditPage_DelRev_Multi>();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    f.manager().setOneBasedMultipart (4);
    ASSERT_EQ (f.manager().getOneBasedMultipart(), 4);

    // The Multi's effect is addressed with part 1 although part 4 is active; only the send further
    // down uses the active part's number.
    const auto multiMode = f.vstIndex (112, 1, page->findControl (112)->getPageCode());
    f.set (multiMode, 1, 0);
    ASSERT_TRUE (f.waitForValue (multiMode, 1));
    page->update();
    EXPECT_TRUE (f.showsArtwork (*page, delayArtwork)) << "Multi effect 1, a delay";
    single->update(); // the Single's page stays as it was in the Multi modes
    EXPECT_TRUE (f.showsArtwork (*single, offArtwork));

    auto* send = page->findControl (113);
    ASSERT_NE (send, nullptr);
    const auto partSend = f.vstIndex (113, 4, send->getPageCode());
    // The target always differs from the present value, 78 if that is 77, so the wait cannot
    // succeed without the control having sent something.
    const auto target = f.manager().getParameterValue (partSend) == 77 ? 78 : 77;
    send->setValue (send->convertToDoubleValue (target), juce::sendNotificationSync);
    EXPECT_TRUE (f.waitForValue (partSend, target));

    auto* rate = page->findControl (116);
    const auto multiRate = f.vstIndex (116, 1, rate->getPageCode());
    const auto rateTarget = f.manager().getParameterValue (multiRate) == 55 ? 56 : 55;
    rate->setValue (rate->convertToDoubleValue (rateTarget), juce::sendNotificationSync);
    EXPECT_TRUE (f.waitForValue (multiRate, rateTarget));

    // compare mode never reaches the Multi's page
    page->boolMessageCallback (true);
    // The same call makes a program control compare on the Defineables page; here the rate must
    // stay out of it.
    EXPECT_FALSE (rate->isComparing());
}
