/*
 * Checks the oscillator and filter edit pages against stored parameter values, in both directions.
 * Most tests store a value through the fixture, call the page's update(), and then compare
 * controls, envelope editors, names and artwork with what that value calls for. The other
 * direction moves a control or reports an envelope point and waits for the parameter to take the
 * value. The order matters: the tests store first and update second, because the page is read only
 * after it has been refreshed.
 */
#include "pages/PageFixture.h"
#include "pages/ShownEnvelope.h"

#include "catalogue/PX_HLControls.h"
#include "controls/values/PX_SliderCoupler.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "pages/envelope/PX_5P_Env.h"
#include "support/ComponentLookup.h"

namespace
{
    // Writes a parameter at part 0, page code 0, and returns once the value reads back. If the
    // wait fails, ASSERT_TRUE leaves only this helper, so the calling test records the failure and
    // runs on.
    void store (PageFixture& f, int control, int value)
    {
        const auto vst = f.vstIndex (control, 0, 0);
        f.set (vst, value, 0);
        ASSERT_TRUE (f.waitForValue (vst, value));
    }

    /** The filter page's artworks. */
    enum FilterArtwork
    {
        filterArtwork = 12,
        filterLinkedArtwork = 13,
        vocoderArtwork = 14
    };

    /** The page's envelope editors, in the order the page holds them: the filter's, then the
        vocoder's. */
    PX_5P_Env& envelope (HL_EditPage& page, int which)
    {
        // at() throws when the page holds fewer editors than asked for, so a missing envelope
        // fails the test instead of reading past the end.
        return *componentLookup::findAll<PX_5P_Env> (page).at ((size_t) which);
    }

    /** Whether a turn of the first filter's resonance knob moves the second's with it. */
    bool resonancesCoupled (PageFixture& f, HL_EditPage& page)
    {
        auto* res1 = page.findControl (42);
        auto* res2 = page.findControl (43);
        const auto before = res2->getMidiValue();
        // The target always differs from the current value, so the knob really changes: 66 becomes
        // 67, anything else becomes 66.
        const auto target = res1->getMidiValue() == 66 ? 67 : 66;
        res1->setValue (res1->convertToDoubleValue (target), juce::sendNotificationSync);
        // Read straight after the synchronous notification, before any waiting, so only a coupling
        // that acts within setValue counts as a move.
        const bool moved = res2->getMidiValue() != before;
        EXPECT_TRUE (f.waitForValue (f.vstIndex (42, 0, 0), target));
        return moved;
    }

    juce::String shownName (PageFixture& f, HL_EditPage& page, int control)
    {
        // The name depends on the page's active subset, so two pages can give different names for
        // the same parameter.
        return f.ifc().getControls().ctrlProperties.getSubSet (f.vstIndex (control, 0, 0),
                                                               page.getActiveSubSet ((unsigned short) control))
            .getDisplayName();
    }
}

TEST (OscPage, TheEnvelopeShowsAndSendsTheAmplifierEnvelope)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_OSC>();
    // Controls 59 to 63 get 10, 20, 30, 40 and 50, so a mixed-up pair would show.
    for (int c = 59; c <= 63; ++c)
        store (f, c, 10 * (c - 58));
    page->update();

    const ShownEnvelope drawn (envelope (*page, 0));
    EXPECT_FLOAT_EQ (drawn.point (1).y, 0.0f);                                  // point 1 at the top
    // Control 61 holds 30. On a height of 97 with 127 at the top, y is 97 - 30 * 97 / 127, about
    // 74.09.
    EXPECT_NEAR (drawn.point (2).y, 97.0f - 30.0f * 97.0f / 127.0f, 1.0e-3f); // point 2 at the sustain level
    EXPECT_EQ (page->findControl (59)->getMidiValue(), 10);

    page->envelopePointChanged (60, 77);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (60, 0, 0), 77));
}

TEST (FilterPage, TheVocoderFaceReplacesTheFilterFaceOnThisPageOnly)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Filter>();
    auto other = f.makePage<HL_EditPage_Filter>();
    store (f, 250, page->findControl (250)->getMidiOffset()); // filters apart
    page->update();
    ASSERT_TRUE (f.showsArtwork (*page, filterArtwork));

    auto* vocoderMode = page->findControl (167);
    ASSERT_NE (vocoderMode, nullptr);
    store (f, 167, vocoderMode->getMidiOffset() + 1);
    ASSERT_TRUE (f.manager().isVocoderActive());
    page->update();

    EXPECT_TRUE (f.showsArtwork (*page, vocoderArtwork));
    for (int c : { 44, 45, 51, 52, 53, 56 })
        EXPECT_FALSE (page->findControl ((unsigned short) c)->isSliderOrSubControlVisible()) << c;
    EXPECT_EQ (shownName (f, *page, 40), "Vocoder Center Frequency");
    EXPECT_EQ (shownName (f, *page, 58), "Vocoder Band Quantity");
    EXPECT_TRUE (page->findControl (40)->isSliderOrSubControlVisible());
    EXPECT_FALSE (envelope (*page, 0).isVisible());
    EXPECT_TRUE (envelope (*page, 1).isVisible());

    // the catalogue and the other page keep the filter variants
    EXPECT_EQ (f.ifc().getControls().get (f.vstIndex (40, 0, 0)).getDisplayName(), "Filter1 Cutoff");
    EXPECT_EQ (shownName (f, *other, 40), "Filter1 Cutoff");

    store (f, 167, vocoderMode->getMidiOffset());
    page->update();
    EXPECT_TRUE (f.showsArtwork (*page, filterArtwork));
    EXPECT_EQ (shownName (f, *page, 40), "Filter1 Cutoff");
    EXPECT_TRUE (page->findControl (44)->isSliderOrSubControlVisible());
    EXPECT_TRUE (envelope (*page, 0).isVisible());
}

// The undo list names a change by the catalogue's rule of which meaning the page shows: each
// control with a vocoder meaning shows the one the rule gives for "Vocoder Mode".
TEST (FilterPage, EveryControlHasTheMeaningTheCatalogueGivesForTheVocoderMode)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Filter>();
    const auto& catalogue = f.ifc().getControls();
    const auto valueOf = [&] (int parameter) { return (int) f.manager().getParameterValue (f.vstIndex (parameter, 0, 0)); };
    int checked = 0;

    // Any nonzero mode counts as on, hence both 1 and 12. The zeros after them check that the page
    // switches back.
    for (int vocoderMode : { 1, 0, 12, 0 })
    {
        store (f, 167, vocoderMode);
        page->update();

        for (int position = 0; position < catalogue.numSingleControls; ++position)
        {
            const auto& entry = catalogue.get (position);

            // Entries with a single property subset have no second meaning to choose, so they are
            // passed over.
            if (entry.editPageId != (int) EditPageId::filter || catalogue.getNumPropertySubSets (position) < 2)
                continue;

            juce::uint16 control = 0;
            int pageCode = 0, part = 0;
            catalogue.decodeVstIndex (position, control, pageCode, part);
            EXPECT_EQ (page->getActiveSubSet (control), catalogue.getShownSubSet (position, valueOf))
                << "vocoder mode " << vocoderMode << ", control " << control;
            // Pins the rule itself to subset 1 or 0; otherwise page and catalogue could agree on a
            // wrong answer.
            EXPECT_EQ (catalogue.getShownSubSet (position, valueOf), vocoderMode != 0 ? 1 : 0);
            ++checked;
        }
    }

    // Four modes times eleven controls makes 44 checks. Without this count, a filter that skipped
    // every entry would pass.
    EXPECT_EQ (checked, 4 * 11);
}

TEST (FilterPage, FilterSelectAtItsMaximumCouplesTheTwoFilters)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Filter>();
    auto* select = page->findControl (250);
    ASSERT_NE (select, nullptr);
    store (f, 250, select->getMidiOffset());
    page->update();
    EXPECT_FALSE (resonancesCoupled (f, *page));

    store (f, 250, select->getMidiMaximum());
    page->update();
    EXPECT_TRUE (f.showsArtwork (*page, filterLinkedArtwork));

    auto* res1 = page->findControl (42);
    auto* res2 = page->findControl (43);
    const auto target = res1->getMidiValue() == 66 ? 67 : 66;
    res1->setValue (res1->convertToDoubleValue (target), juce::sendNotificationSync);
    // The second knob follows at once; the wait below then shows that its own parameter was stored
    // too, not just its display.
    EXPECT_EQ (res2->getMidiValue(), target);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (43, 0, 0), target));

    store (f, 250, select->getMidiOffset());
    page->update();
    EXPECT_FALSE (resonancesCoupled (f, *page));
    EXPECT_TRUE (f.showsArtwork (*page, filterArtwork));
}

TEST (OscPage, InMultiModeTheEnvelopeSendsForTheActivePart)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_OSC>();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    f.manager().setOneBasedMultipart (7);
    ASSERT_EQ (f.manager().getOneBasedMultipart(), 7);

    // Same control as in Single mode, but addressed to part 7 instead of part 0.
    const auto partVst = f.vstIndex (61, 7, 0);
    const auto target = f.manager().getParameterValue (partVst) == 40 ? 41 : 40;
    // No part is passed here and the page was made before the switch to Multi mode, so the value
    // must reach part 7 through the manager's active part.
    page->envelopePointChanged (61, target);
    EXPECT_TRUE (f.waitForValue (partVst, target));
}
