/*
 * Checks dialog panels with no transfer running: which members each style shows, where they lie,
 * how colours, progress and texts reach them, and what the painted panels look like. Each test
 * first makes a PanelFixture, whose harness supplies the look that the panels are constructed
 * with, and then reads the panels through their getters or by searching their child components.
 * Colours, progress and styles are often checked with showsState, which gets one lambda that sets
 * the expected state and one that sets a contrasting state. The last two tests also write PNG
 * files, and the final one splits its pictures into bands of ink to judge the line breaks as
 * painted.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_DialogParent.h"
#include "services/dialogs/PX_NoticeLabel.h"
#include "core/texts/HL_StringResources.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/ShownState.h"
#include "support/TestHelpers.h"

namespace
{
    /** A dialog panel with the presenter's look applied, as it is shown. */
    struct PanelFixture
    {
        IfcAppManager& manager() { return harness.manager(); }
        HL_LookAndFeel& look() { return harness.manager().getHLLookAndFeel(); }

        // Sets the background before the font colour, because the editors pick up their
        // highlighted text colour from the background in force when the font colour is set. The
        // colour with id 31 becomes the text colour, which the gallery test later looks for in the
        // pictures.
        void applyLook (lumoDialog::DialogComponent& panel)
        {
            panel.setBackgroundColour (look().findColour (30));
            panel.setFrameColour (look().findColour (32));
            panel.setFontColour (look().findColour (31));
            panel.setFont (look().getFont (1));
        }

        // Owns the manager that the look comes from, so it has to outlive the panels. The tests
        // declare the fixture before their panels, and locals are destroyed in reverse order.
        ProcessorHarness harness;
    };

    // Joins the names of the visible members in the fixed order of the calls below, so an expected
    // string has to list them in that order too. isVisible reads a component's own flag, not
    // whether it is on screen, so this works for a panel that was never added to a window.
    juce::String visibleMembers (PX_Dialog& d)
    {
        juce::StringArray names;
        const auto add = [&] (juce::Component& c, const char* name) { if (c.isVisible()) names.add (name); };
        // The buttons come as pointers and are dereferenced unchecked, so a panel has to own all
        // three in every style and hide those it does not offer.
        add (*d.getOkButton(), "ok");
        add (*d.getNoButton(), "no");
        add (*d.getCancelButton(), "cancel");
        add (componentLookup::first<lumoDialog::DialogProgressBar> (d), "bar");
        add (d.getNameEditor(), "name");
        add (componentLookup::named<juce::Label> (d, "lblName"), "nameLabel");
        add (d.getCommentEditor(), "comment");
        add (componentLookup::named<juce::Label> (d, "lblComment"), "commentLabel");
        add (d.getActionLabel(), "action");
        return names.joinIntoString (" ");
    }
}

TEST (DialogPanels, EachStyleShowsItsMembers)
{
    PanelFixture f;
    // One row per style. The OK text and the name label are compared even where the member is
    // hidden, so rows such as style 2 still need both values.
    struct Case
    {
        int style;
        const char* shown;
        const char* okText;
        const char* nameLabel;
    };
    // Styles 0 and 11 lie outside the range 1 to 10 and expect a plain panel with a single button.
    // The comparison is case-sensitive, so "OK" and "Ok" are different expectations.
    const Case cases[] = {
        // clang-format off
        { 1,  "ok", "OK", "Name:" },
        { 2,  "cancel", "Ok", "Name:" },
        { 3,  "ok cancel", "OK", "Name:" },
        { 4,  "ok no cancel", "Yes", "Name:" },
        { 5,  "ok cancel name nameLabel comment commentLabel", "OK", "Name:" },
        { 6,  "ok cancel name nameLabel comment commentLabel", "OK", "Name:" },
        { 7,  "ok cancel name nameLabel", "OK", "Folder name:" },
        { 8,  "ok cancel name nameLabel", "OK", "File name:" },
        { 9,  "ok cancel name nameLabel action", "OK", "File name:" },
        { 10, "ok cancel name nameLabel", "OK", "File name:" },
        { 0,  "ok", "Ok", "Name:" },
        // clang-format on
        { 11, "ok", "Ok", "Name:" },
    };

    // A dialog shows no field to type in where the style asks for nothing, and the progress
    // bar only once a job has reported progress (a question's job that fails at once to ask
    // it reports none); the name and comment dialogs never show it.
    for (const auto& c : cases)
    {
        // Adds the style number to the message of any check that fails in this pass, since the
        // checks themselves do not name it.
        SCOPED_TRACE (c.style);
        PX_Dialog dialog (f.look(), "Title", "Text", c.style);
        EXPECT_EQ (visibleMembers (dialog), juce::String (c.shown));
        EXPECT_EQ (dialog.getOkButton()->getButtonText(), juce::String (c.okText));
        EXPECT_EQ (componentLookup::named<juce::Label> (dialog, "lblName").getText(), juce::String (c.nameLabel));

        // A report of 0.0 does not count as progress and leaves the bar hidden; the 0.25 that
        // follows is the first report that can bring it up.
        dialog.updateProgressbar (0.0, {});
        EXPECT_EQ (visibleMembers (dialog), juce::String (c.shown)) << "no progress yet";
        dialog.updateProgressbar (0.25, {});
        const bool runsJobs = (c.style >= 1 && c.style <= 4) || (c.style >= 7 && c.style <= 10);
        EXPECT_EQ (componentLookup::first<lumoDialog::DialogProgressBar> (dialog).isVisible(), runsJobs) << "progress reported";
        // The reported progress outlives a style change. Style 5 hides the bar at 0.25, yet after
        // the switch to 3 the bar appears without a new report; style 3 goes the other way, to 5,
        // and loses it.
        dialog.setStyle (c.style == 3 ? 5 : 3);
        EXPECT_EQ (componentLookup::first<lumoDialog::DialogProgressBar> (dialog).isVisible(), c.style != 3) << "a style switch keeps it where it may show";
    }

    // Style 10 shows the same members as style 8, so the table above cannot tell them apart; the
    // difference lies in whether the name can be edited.
    PX_Dialog readOnly (f.look(), "Load", "", 10);
    EXPECT_TRUE (readOnly.getNameEditor().isReadOnly());
    EXPECT_FALSE (readOnly.getNameEditor().getWantsKeyboardFocus()) << "Tab does not stop in a read-only name";

    PX_InfoBox box (f.look(), "Information...", "Text");
    EXPECT_EQ (box.getOkButton()->getButtonText(), juce::String ("Ok"));
    EXPECT_TRUE (box.getOkButton()->isVisible());
    EXPECT_FALSE (box.getCancelButton()->isVisible());
}

// Uses style 4 because it shows all three buttons. They are 90 wide with gaps of 6, counted from
// the right edge: 504 + 90 = 594 leaves 6 of the 600, 408 + 90 = 498 leaves 6 before OK, and 312 +
// 90 = 402 leaves 6 before Cancel.
TEST (DialogPanels, LayoutOfTheSixHundredByFourHundredPanels)
{
    PanelFixture f;
    PX_Dialog dialog (f.look(), "Title", "Text", 4);
    f.applyLook (dialog);

    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_EQ (dialog.getTitleArea(), juce::Rectangle<float> (0, 0, 600, 40));
    EXPECT_EQ (dialog.getContentArea(), juce::Rectangle<float> (6, 40, 588, 318));
    EXPECT_EQ (dialog.getNoButton()->getBounds(), juce::Rectangle<int> (312, 368, 90, 22));
    EXPECT_EQ (dialog.getCancelButton()->getBounds(), juce::Rectangle<int> (408, 368, 90, 22));
    EXPECT_EQ (dialog.getOkButton()->getBounds(), juce::Rectangle<int> (504, 368, 90, 22)) << "the accepting button is rightmost";
    EXPECT_EQ (componentLookup::named<juce::Label> (dialog, "Info").getBounds(), juce::Rectangle<int> (65, 72, 470, 254));

    // The name field ends at 241 + 294 = 535, the same right edge as the message label above,
    // whose 65 + 470 is also 535.
    PX_Dialog named (f.look(), "Title", "Text", 5);
    EXPECT_EQ (named.getNameEditor().getBounds(), juce::Rectangle<int> (241, 72, 294, 16));
    f.applyLook (named);
    // The field is 16 high, so the font may be at most 14. The look has to be applied first,
    // because it sets the font that is measured here.
    EXPECT_LE (named.getNameEditor().getFont().getHeight(), (float) named.getNameEditor().getHeight() - 2.0f)
        << "descenders stay inside the name field";
    EXPECT_EQ (named.getCommentEditor().getY(), componentLookup::named<juce::Label> (named, "lblComment").getY()) << "the comment starts level with its label";
    // getRight is the first column past the label, so subtracting 1 lets the editor start exactly
    // at the label's right edge but not overlap it.
    EXPECT_GT (named.getCommentEditor().getX(), componentLookup::named<juce::Label> (named, "lblComment").getRight() - 1) << "the comment box lies beside its label";
    EXPECT_FALSE (componentLookup::named<juce::Label> (named, "Info").getBounds().intersects (named.getCommentEditor().getBounds()))
        << "the message stays readable beside the editors";

    // The overlay: centred panel, Prev, Next and the count under it.
    auto panel = std::make_unique<PX_InfoBox> (f.look(), "Information...", "Text");
    // The overlay takes ownership of the panel, so from here on it is reached through
    // getDialogComponent; the local pointer is empty.
    PX_DialogParent overlay (f.harness.processor(), f.look(), std::move (panel));
    // Sizing the overlay triggers its layout, so the bounds mean something only after this. At a
    // height of 820 the buttons sit 50 above the bottom edge, at 770, and the count label spans
    // both of them, from 50 to 260.
    overlay.setSize (1200, 820);
    EXPECT_EQ (overlay.getDialogComponent()->getBounds().getCentre(), juce::Point<int> (600, 410));
    EXPECT_EQ (overlay.getPrevButton().getBounds(), juce::Rectangle<int> (50, 770, 100, 20));
    EXPECT_EQ (overlay.getNextButton().getBounds(), juce::Rectangle<int> (160, 770, 100, 20));
    EXPECT_EQ (componentLookup::named<juce::Label> (overlay, "lblNumMessages").getBounds(), juce::Rectangle<int> (50, 745, 210, 20));
    EXPECT_EQ (overlay.getPrevButton().getName(), juce::String ("btnPrevMsg"));
}

// Pins down that the setters are not interchangeable: the editors copy the background colour at
// the moment the font colour is set, while the buttons follow the background directly.
TEST (DialogPanels, ColoursFollowTheOrderTheyAreSetIn)
{
    PanelFixture f;
    const auto red = juce::Colours::red, blue = juce::Colours::blue, white = juce::Colours::white;

    PX_Dialog ordered (f.look(), "T", "", 5);
    ordered.setBackgroundColour (red);
    ordered.setFontColour (white);
    EXPECT_EQ (ordered.getNameEditor().findColour (juce::TextEditor::highlightedTextColourId), red);
    EXPECT_EQ (ordered.getNameEditor().findColour (juce::TextEditor::textColourId), white);
    EXPECT_EQ (componentLookup::named<juce::Label> (ordered, "Info").findColour (juce::Label::textColourId), white);
    auto& bar = componentLookup::first<lumoDialog::DialogProgressBar> (ordered);
    // The bar's colour is compared by its effect: white, the font colour, is the expected
    // foreground, and red, the background, is the contrast.
    EXPECT_TRUE (showsState (bar, [&] { bar.setForegroundColour (white); }, [&] { bar.setForegroundColour (red); }));

    ordered.setFontColour (white);
    ordered.setBackgroundColour (blue); // too late for the editors
    EXPECT_EQ (ordered.getNameEditor().findColour (juce::TextEditor::highlightedTextColourId), red);
    // The button has already taken the blue that came too late for the editors, so the two
    // disagree until the font colour is set again.
    auto& ok = *ordered.getOkButton();
    EXPECT_TRUE (showsState (ok, [&] { ok.setBackgroundColour (blue); }, [&] { ok.setBackgroundColour (red); }));
}

TEST (DialogPanels, ProgressAndStyleMessages)
{
    PanelFixture f;
    PX_Dialog dialog (f.look(), "Download", "", 3);

    auto& bar = componentLookup::first<lumoDialog::DialogProgressBar> (dialog);
    // The contrasting value has to differ from the expected one, or the comparison would prove
    // nothing: 0.5 is set against 0.0, and 0.0 against 1.0.
    const auto showsProgress = [&bar] (double progress) {
        return showsState (bar, [&] { bar.setProgress (progress); }, [&] { bar.setProgress (progress > 0.0 ? 0.0 : 1.0); });
    };

    dialog.updateProgressbar (0.5, "Singleprogram A005");
    EXPECT_TRUE (showsProgress (0.5));
    EXPECT_TRUE (showsState (bar, [&] { bar.setText ("Singleprogram A005"); }, [&] { bar.setText ({}); }));
    // Progress above the range is drawn as a full bar, so 7.0 has to look the same as 1.0.
    dialog.updateProgressbar (7.0, {});
    EXPECT_TRUE (showsProgress (1.0));
    // NaN compares false with every number, so a plain comparison against the limits would let it
    // through; it has to end up as an empty bar.
    dialog.updateProgressbar (std::nan (""), {});
    EXPECT_TRUE (showsProgress (0.0));

    // Style 3 is the contrast for every style but itself, which is set against 8 instead.
    const auto showsStyle = [&dialog] (int style) {
        return showsState (dialog, [&] { dialog.setStyle (style); }, [&] { dialog.setStyle (style == 3 ? 8 : 3); });
    };
    // A style can also arrive as a message, with the style number as its value.
    dialog.actionMessageCallback (nullptr, PX_Dialog::styleChangeMessageId, 8);
    EXPECT_TRUE (showsStyle (8));
    // The value 4 is a valid style, so a switch here would show; the message id alone has to make
    // the dialog ignore it.
    dialog.actionMessageCallback (nullptr, 99, 4);
    EXPECT_TRUE (showsStyle (8));

    struct Heard : juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor&) override { ++count; }
        int count = 0;
    } heard;
    dialog.getNameEditor().addListener (&heard);
    dialog.setNameText ("Bass.syx");
    // The editor announces changes asynchronously: wait for the notice, then let whatever
    // else was posted by then arrive, so a second notice would be counted.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return heard.count > 0; })) << "setNameText notifies, so an owner hears it";
    ProcessorHarness::pump (0);
    EXPECT_EQ (heard.count, 1) << "once";
    // The listener is declared after the dialog and so is destroyed before it. Without this
    // removal the editor would be left holding a pointer to a dead object.
    dialog.getNameEditor().removeListener (&heard);
}

// Paints every dialog form into PNG files beside the test binary (dialog-gallery/), so
// a reader can see what changed: each form shows its texts, and looks unlike the form
// before it; the info box shows on its veil. Runs under the virtual X server like the other
// window tests.
TEST (DialogPanels, GalleryOfEveryDialogForm)
{
    PanelFixture f;
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("dialog-gallery");
    // Also succeeds when the folder is left over from an earlier run, so the gallery can be
    // written again in place.
    ASSERT_TRUE (folder.createDirectory());
    const auto text = f.look().findColour (31);

    // Writes the picture and hands the same image back, so the checks compare what was painted
    // without reading the file again.
    const auto save = [&] (juce::Component& c, const juce::String& name) {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (folder.getChildFile (name + ".png"));
        // A FileOutputStream opens an existing file at its end. Without the rewind and the
        // truncation, a second run would append its picture after the old one, or leave old bytes
        // behind a shorter one.
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        return image;
    };
    // Null on the first pass, so the first form is compared with an empty image and still has to
    // count as different.
    juce::Image previous;

    struct Form
    {
        int style;
        const char* title;
        const char* text;
        const char* name;
    };
    const Form forms[] = {
        { 1, "Information...", "Everything is fine.", "Bass" },
        { 2, "Working...", "Please wait...", "" },
        { 3, "Download", "This will overwrite program memory in Holvarin!!", "" },
        { 4, "Load Session", "Save the current session before loading?\r\rYes saves, No discards the changes.", "" },
        { 5, "Edit name or comment...", "", "Warm Pad" },
        { 6, "Rename Clipboard group...", "", "My favourite basses from the last gig" },
        { 7, "Create folder", "Create a new folder in the current location.", "Sessions" },
        { 8, "Save", "Save selection as 'Single' files to disk?", "Warm Pad.sng" },
        { 9, "Save", "Save selection as 'SysEx' files to disk?", "Bank A.syx" },
        { 10, "Load", "Load the SysEx file into the Single list?", "Bank A.syx" },
    };

    for (const auto& form : forms)
    {
        SCOPED_TRACE (form.style);
        PX_Dialog dialog (f.look(), form.title, form.text, form.style);
        f.applyLook (dialog);
        dialog.setNameText (form.name);
        if (form.style == 5)
            dialog.getCommentEditor().setText ("Slow attack, long release.\nGood under strings.");
        // Styles 1 and 4 would show the bar as well once progress is reported; they get no report
        // here and are pictured without it. Styles 5 and 6 never show it.
        if (form.style == 2 || form.style == 3 || form.style >= 7)
            dialog.updateProgressbar (0.4, form.style == 3 ? "Singleprogram A005: 'Warm Pad' downloaded..." : "");
        // Padding to two digits keeps the files in style order when sorted by name: 02 comes
        // before 10.
        const auto picture = save (dialog, "dialog-style-" + juce::String (form.style).paddedLeft ('0', 2));
        // The two limits catch opposite failures. Missing text gives a count near zero, while a
        // ground in the text colour would count almost every pixel; for a 600 by 400 panel the
        // upper limit is 240000 / 4 = 60000.
        const auto inked = testHelpers::pixelsNear (picture, text);
        EXPECT_GT (inked, 50) << "the texts are drawn in the dialog's text colour";
        EXPECT_LT (inked, picture.getWidth() * picture.getHeight() / 4) << "on a ground of another colour";
        EXPECT_GT (testHelpers::differingPixels (picture, previous), 500) << "the form looks unlike the one before";
        previous = picture;
    }

    // An info box inside its overlay, with texts waiting behind it.
    auto box = std::make_unique<PX_InfoBox> (f.look(), "Information...",
                                             "Loading SysEx files...\r\rPlease select a Singleprogram as target first!");
    f.applyLook (*box);
    PX_DialogParent overlay (f.harness.processor(), f.look(), std::move (box));
    overlay.setSize (1200, 820);
    overlay.showMessageButtons (true, 2);
    const auto inWindow = save (overlay, "dialog-info-box-in-window");
    const auto alone = save (*overlay.getDialogComponent(), "dialog-info-box");

    // The veil covers the window around the box, which shows whole inside it, texts and all
    // (its rounded rim lies over the veil).
    const auto veil = f.look().findColour (ThemeColourId::dialogVeil);
    // The snapshot starts as a clear image, so a pixel that the veil alone has painted equals the
    // veil laid over transparent black. The point lies near the corner, away from the centred box.
    EXPECT_EQ (inWindow.getPixelAt (5, 5), juce::Colours::transparentBlack.overlaidWith (veil)) << "the veil around the box";
    // Leaves out 8 pixels on each side, where the rounded rim mixes with what lies behind it. The
    // same rectangle is then translated into the overlay's coordinates, so both crops cover the
    // same part of the box.
    const auto inner = overlay.getDialogComponent()->getLocalBounds().reduced (8);
    const auto boxArea = overlay.getLocalArea (overlay.getDialogComponent(), inner);
    EXPECT_EQ (testHelpers::differingPixels (inWindow.getClippedImage (boxArea), alone.getClippedImage (inner), 8), 0) << "the box inside the veil";
    EXPECT_GT (testHelpers::pixelsNear (alone, text), 50);
}

namespace
{
    /** The bands of ink of a picture's text, top to bottom: each band's rows and the columns
        its ink spans. */
    struct InkBand
    {
        // The bottom is exclusive, but left and right are both inked columns. A band on rows 10 to
        // 14 has top 10 and bottom 15, so its height is bottom - top = 5, while right - left is
        // one less than its width.
        int top, bottom, left, right;
    };

    // Scans the area row by row and merges neighbouring rows with ink into one band; a row without
    // ink closes it. The area has to lie inside the picture, and its top left pixel has to be bare
    // ground, since all other pixels are measured against it.
    std::vector<InkBand> inkBandsOf (const juce::Image& picture, juce::Rectangle<int> area)
    {
        // Ink is whatever stands out from the ground at the area's corner.
        const auto ground = picture.getPixelAt (area.getX(), area.getY());
        // Adds up the differences of the three colour channels, so faint edges of smoothed letters
        // do not count. Against a ground of 20, 20, 20, a pixel of 60, 60, 60 differs by exactly
        // 120 and is not ink; 61, 60, 60 is.
        const auto isInk = [&] (int x, int y) {
            const auto p = picture.getPixelAt (x, y);
            return std::abs ((int) p.getRed() - (int) ground.getRed()) + std::abs ((int) p.getGreen() - (int) ground.getGreen())
                       + std::abs ((int) p.getBlue() - (int) ground.getBlue())
                   > 120;
        };

        std::vector<InkBand> bands;
        bool inBand = false;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // The limits start crossed over, so a row in which no ink is found keeps right below
            // left and is recognised as empty.
            int left = area.getRight(), right = area.getX() - 1;
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isInk (x, y))
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }

            if (right < left)
            {
                inBand = false;
                continue;
            }

            if (! inBand)
                bands.push_back ({ y, y + 1, left, right });

            auto& b = bands.back();
            b.bottom = y + 1;
            b.left = juce::jmin (b.left, left);
            b.right = juce::jmax (b.right, right);
            inBand = true;
        }

        return bands;
    }
}

// The texts were broken for another font: shown in the box, a text line too long for it flows
// on into the next instead of leaving its last word alone on a line, and a path breaks only
// after one of its "/" separators. Pictures of both go into dialog-gallery/.
TEST (DialogPanels, NoticeLinesLeaveNoWordAloneAndBreakPathsAtTheirSeparators)
{
    PanelFixture f;
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("dialog-gallery");
    ASSERT_TRUE (folder.createDirectory());
    // Contains no spaces, so it counts as one word in the comparison below, however many lines it
    // is spread over.
    const auto path = juce::String ("/home/musician/.local/share/HolvarinVST/favourite-folders/sessions-of-the-autumn-tour/"
                                    "backups-made-before-each-show/keep");

    struct Notice
    {
        const char* picture;
        juce::String text;
    };
    const Notice notices[] = {
        { "dialog-notice-shared-channel", f.harness.processor().getStringResources().getIndexedText (44) },
        { "dialog-notice-path", "The favourite directory\r\r" + path + "\r\rdoesn't exist!!!" },
        { "dialog-notice-path-in-a-sentence", "The changes cannot be saved: another program holds the lock of the settings file (\"" + path
                                                  + "/settings.lock\"). Quitting now loses the changes.\r\rWait for the lock again?" },
    };

    for (const auto& n : notices)
    {
        SCOPED_TRACE (n.picture);
        PX_InfoBox box (f.look(), "Information...", n.text);
        f.applyLook (box);
        auto& label = componentLookup::named<PX_NoticeLabel> (box, "Info");
        // Asked for after the look is applied, because the font decides where the lines break.
        const auto lines = label.getShownLines();
        const auto font = label.getFont();

        // Every line fits, no word is cut but a path's, and a path only after a "/".
        juce::String flowed;
        // Puts the lines back into running text. A line that ends in "/" gets no space after it,
        // so the pieces of a broken path join up into one word again.
        for (const auto& line : lines)
        {
            EXPECT_LE (font.getStringWidthFloat (line), (float) label.getWidth()) << line;
            EXPECT_NE (line.trim(), "shares") << "a word alone on its line";
            flowed << line << (line.endsWith ("/") ? "" : " ");
        }
        // Paragraph breaks become spaces and empty tokens are dropped, so only the words and their
        // order count. A word cut anywhere but after a "/" would come back as two tokens and fail
        // the comparison.
        juce::StringArray givenWords, shownWords;
        givenWords.addTokens (n.text.replace ("\r", " "), " ", {});
        givenWords.removeEmptyStrings();
        shownWords.addTokens (flowed, " ", {});
        shownWords.removeEmptyStrings();
        EXPECT_EQ (shownWords, givenWords) << "the lines break between words, and a path after a \"/\"";

        // What the picture shows: no line of text but a paragraph's last is short.
        const auto picture = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (folder.getChildFile (juce::String (n.picture) + ".png"));
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));

        // Measures the painted result rather than the label's own account of its lines. The
        // label's bounds are used as picture coordinates, which holds as long as the label sits
        // directly in the box.
        const auto bands = inkBandsOf (picture, label.getBounds());
        ASSERT_GE (bands.size(), 3u);
        // The tallest band stands for the height of a text line, because a line without tall
        // letters or descenders gives a lower band.
        int lineHeight = 0;
        for (const auto& b : bands)
            lineHeight = juce::jmax (lineHeight, b.bottom - b.top);

        for (size_t i = 0; i + 1 < bands.size(); ++i)
        {
            // A blank line between paragraphs leaves a gap taller than a line of text. With a line
            // height of 14, a gap of 4 means the text flows on, and a gap of 22 ends the
            // paragraph, whose last line may be short.
            const bool paragraphEnds = bands[i + 1].top - bands[i].bottom > lineHeight;
            // Limits the width check to the notice from the string resources. The long path
            // contains "share/" but not "shares", so the path notices are left out, where a break
            // at a separator may leave a short line.
            if (! paragraphEnds && n.text.contains ("shares"))
                EXPECT_GT (bands[i].right - bands[i].left, label.getWidth() / 3) << "line " << (int) i << " of the picture is a word alone";
        }
    }
}
