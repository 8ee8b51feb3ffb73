// The gallery: every control kind painted in each of the ten themes into PNG files
// (tests/gallery/ beside the test program), with the checks that pixels can make.

#include <JuceHeader.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_Button.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlCreator.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "controls/values/PX_HorizontalMeter.h"
#include "support/ComponentLookup.h"
#include "support/TestHelpers.h"

namespace
{
    // Built on the first call and kept for the rest of the run, so the sheets of all themes share
    // one catalogue.
    const PX_HLControls& galleryCatalogue()
    {
        static PX_HLControls controls;
        return controls;
    }

    // Returns a copy, so a caller can restyle or resize its entry without changing the shared
    // catalogue. The first entry with this display name in part 0 wins. An unknown name records a
    // failure and gives a default entry, and the test goes on.
    PX_CtrlPropertySet galleryEntry (const juce::String& name)
    {
        const auto& c = galleryCatalogue();
        for (int i = 0; i < c.getNumEntries(); ++i)
            if (c.get (i).getDisplayName() == name && c.get (i).getPart() == 0)
                return c.get (i);
        ADD_FAILURE() << name;
        return {};
    }

    using testHelpers::galleryFolder;

    /** One sheet of every control kind over a cut of the theme's window background. */
    struct Sheet : juce::Component
    {
        // Colours, fonts and images are read from the look and feel here, once, so the theme has
        // to be set before a sheet is built; a later change of theme would leave these controls in
        // the old colours.
        explicit Sheet (HL_LookAndFeel& l) : lf (l)
        {
            setLookAndFeel (&lf);
            setSize (640, 300);
            // Must be ready before the first knob is added, since addKnob cuts each knob's
            // background out of it.
            background = lf.findImage (lf.windowBackgroundIndex).getClippedImage ({ 0, 0, 640, 300 });

            // Knobs 0 to 2 have the entry's own style and 3 to 5 the display style; within each
            // three the values are 0, 64 and 127. The test picks knobs by these indices.
            const double values[] = { 0.0, 64.0, 127.0 };
            for (int i = 0; i < 6; ++i)
            {
                auto entry = galleryEntry ("OSC1 Shape");
                if (i >= 3)
                    entry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::lcdKnob);
                auto* k = knobs.add (new PX_Slider (entry, lf, 3));
                k->setValue (values[i % 3], juce::dontSendNotification);
                addKnob (*k, 20 + 52 * i, 30);
                // Has to follow addKnob, which sets a cut of the window background and would
                // overwrite this picture.
                if (i >= 3)   // display-style knobs sit on the display background
                    k->backgroundImage = lf.findImage (33).getClippedImage ({ 0, 0, 40, 60 });
            }

            // Sits in the column after the six knobs, at 20 + 52 * 6 = 332. The test later
            // recomputes its pixels from the film strip and the background picture.
            disabledKnob.reset (new PX_Slider (galleryEntry ("OSC1 Shape"), lf, 3));
            disabledKnob->setValue (90.0, juce::dontSendNotification);
            addKnob (*disabledKnob, 20 + 52 * 6, 30);
            disabledKnob->setEnabled (false);

            // The value 40 and the reference 100 lie well apart, so the two are distinct in the
            // painted comparison.
            compareKnob.reset (new PX_Slider (galleryEntry ("OSC1 Shape"), lf, 3));
            compareKnob->setValue (40.0, juce::dontSendNotification);
            addKnob (*compareKnob, 20 + 52 * 7, 30);
            compareKnob->setReferenceValue (100.0);
            compareKnob->compare (true);

            int x = 20;
            // Three styles, each off and then on, give six switches at x = 20, 64, 108 and so on
            // up to 240.
            for (auto style : { PX_CtrlPropertySet::ControlStyle::redSwitch, PX_CtrlPropertySet::ControlStyle::greenSwitch,
                                PX_CtrlPropertySet::ControlStyle::checkBox })
                for (int on = 0; on < 2; ++on)
                {
                    PX_CtrlPropertySet e (0, "Switch");
                    e.applyControlStyle (style);
                    e.setRange (0, 1, 1);
                    e.midiMaximum = 1;
                    e.setWidthOnParent (style == PX_CtrlPropertySet::ControlStyle::checkBox ? 16 : 30);
                    e.setHeightOnParent (style == PX_CtrlPropertySet::ControlStyle::checkBox ? 16 : 20);
                    auto* s = switches.add (new PX_Slider (e, lf, 3));
                    // The sheet shows the control made for the slider, not the slider itself. The
                    // slider stays in the array because it holds the value.
                    auto* b = PX_ControlCreator::createSubControl (lf, *s);
                    s->updateFromMidiValue (on);
                    addAndMakeVisible (b);
                    // The entry supplies the size, 16 x 16 for a check box and 30 x 20 for the
                    // others; just the position is replaced.
                    b->setBounds (e.getBoundsOnParent().withPosition (x, 110));
                    x += 44;
                }

            auto menuEntry = galleryEntry ("Filter Select");
            menuEntry.setWidthOnParent (90);
            menu.reset (new PX_Slider (menuEntry, lf, 3));
            auto* label = PX_ControlCreator::createSubControl (lf, *menu);
            addAndMakeVisible (label);
            label->setBounds (300, 110, 90, 20);
            menu->updateFromMidiValue (2);
            menu->setLabelTextColour (lf.findColour (27));

            PX_CtrlPropertySet waveEntry (0, "Wave");
            PX_MenuItemList waves;
            const char* names[] = { "Sine", "Triangle", "Saw", "Square", "Pulse" };
            for (int i = 0; i < 5; ++i)
                waves.add (PX_MenuItemData (names[i], 31, i == 4 ? 3 : 0, i, 32));
            waveEntry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::valueMenu, &waves);
            waveMenu.reset (new PX_Slider (waveEntry, lf, 1));
            auto* waveLabel = PX_ControlCreator::createSubControl (lf, *waveMenu);
            addAndMakeVisible (waveLabel);
            waveLabel->setBounds (400, 110, 140, 22);
            // Value 2 selects the third row, Saw, whose name and areas the test checks at its end.
            waveMenu->updateFromMidiValue (2);
            waveMenu->setLabelTextColour (lf.findColour (27));

            for (int on = 0; on < 2; ++on)
            {
                auto* b = plainButtons.add (new PX_Button (on ? "On" : "Off", {}));
                b->controlFont = lf.getFont (1);
                b->setToggleState (on, juce::dontSendNotification);
                addAndMakeVisible (b);
                b->setBounds (20 + 90 * on, 150, 80, 20);

                auto* s = shapeButtons.add (new PX_ShapeButton (on ? "Filter" : "Osc", 0));
                s->setFont (lf.getFont (1));
                // The transparent background lets the panel that paint draws under these buttons
                // show through.
                s->setShapeColor (lf.findColour (0));
                s->setBackgroundColor (juce::Colours::transparentBlack);
                s->setToggleState (on, juce::dontSendNotification);
                s->showNotification (on == 1);
                s->setNotificationColor (lf.findColour (34));
                addAndMakeVisible (s);
                s->setBounds (200 + 90 * on, 150, 80, 20);
            }

            // Fits the items' picture and text areas to a field of 140 x 22. It comes before the
            // rows are made because they are built from these items.
            waveMenu->adaptMenuItemsToBounds ({ 0, 0, 140, 22 });
            for (int i = 0; i < 5; ++i)
            {
                // The rows are owned by the array but are not children of the sheet, so JUCE does
                // not paint them; paint does so itself and passes the highlight for each.
                auto* row = PX_MenuItemComp::createImageItemComponent (waveMenu->getMenuItems()[(size_t) i], lf);
                rows.add (row);
                row->setMarker (i == 2);
                rowsHighlighted.add (i == 1);
                row->setBounds (480, 150 + 24 * i, 140, 22);
            }

            status.reset (new PX_Progressbar (0.1f, true));
            addAndMakeVisible (*status);
            status->setBounds (10, 270, 600, 18);
            status->setBackgroundColour (lf.findColour (9));
            status->setForegroundColour (lf.findColour (10));
            status->setMeterColour (lf.findColour (10));
            // The status line gets the piece of background that lies under it. The test reads the
            // same picture back to tell the pixels that were written from the untouched ones.
            status->setImage (background.getClippedImage (status->getBounds()));
            status->midiActivityMessageCallback (1.0f, 0.5f, "[MIDI IN] F0 00 20 33 01 10 73 ... F7");
            status->doubleValueMessageCallback (0.42);
            // Called by hand, so the text, the progress and the meter levels are taken up before
            // the snapshot without waiting for the timer.
            status->timerCallback();

            text.reset (new PX_TextEditor ("txtSearch"));
            addAndMakeVisible (*text);
            text->setBounds (20, 190, 200, 22);
            text->setColour (juce::TextEditor::backgroundColourId, lf.findColour (15));
            text->setColour (juce::TextEditor::textColourId, lf.findColour (12));
            text->applyColourToAllText (lf.findColour (12));
            text->setFont (lf.getFont (0).withHeight (14.0f));
            text->setText ("Search: Pad, Bass");

            // Stays at the end, because getChildren covers just the controls added so far.
            for (auto* c : getChildren())
                c->setLookAndFeel (&lf);
        }

        // The children are members and still exist while this body runs. Clearing the pointers
        // here means that no control refers to the look and feel while the members are torn down.
        ~Sheet() override
        {
            for (auto* c : getChildren())
                c->setLookAndFeel (nullptr);
            setLookAndFeel (nullptr);
        }

        // The bounds are set before the background is cut, since the cut is taken at the knob's
        // own place on the sheet. That way the knob blends into the background around it.
        void addKnob (PX_Slider& k, int x, int y)
        {
            addAndMakeVisible (k);
            k.setBounds (x, y, 40, 60);
            k.backgroundImage = background.getClippedImage (k.getBounds());
            k.setLabelTextColour (lf.findColour (27));
            k.setLabelBackgroundColour (lf.findColour (25));
        }

        // JUCE paints the children after this, so whatever is drawn here lies beneath the
        // controls. The menu rows are the exception: they are drawn here, over their popup
        // background.
        void paint (juce::Graphics& g) override
        {
            g.drawImageAt (background, 0, 0);
            g.setColour (lf.findColour (36));
            g.fillRect (getLocalBounds());
            g.setColour (lf.findColour (0));
            g.setFont (lf.getFont (1).withHeight (13.0f));
            g.drawText (HL_LookAndFeel::getColourThemeName (theme), 10, 4, 300, 18, juce::Justification::centredLeft);

            // the display panel the window's shape buttons sit on
            g.setColour (lf.findColour (1));
            // Leaves 4 pixels around the two shape buttons, which reach from 200 to 370 across and
            // from 150 to 170 down.
            g.fillRoundedRectangle (196.0f, 146.0f, 178.0f, 28.0f, 4.0f);

            // the popup menu: its background and picture rows, the second one highlighted
            lf.drawPopupMenuBackground (g, 0, 0);
            {
                // setOrigin adds to the current origin, so the saved state has to come back before
                // the rows set theirs; otherwise each row would be shifted by 476, 146 as well.
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (476, 146);
                lf.drawPopupMenuBackground (g, 148, 128);
            }
            for (int i = 0; i < rows.size(); ++i)
            {
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (rows[i]->getPosition());
                rows[i]->paintRow (g, rowsHighlighted[i]);
            }
        }

        // Held by reference: the look and feel has to outlive the sheet.
        HL_LookAndFeel& lf;
        // Used just for the heading, and set by the test after construction, so it must be set
        // before the snapshot.
        int theme = 0;
        juce::Image background;
        juce::OwnedArray<PX_Slider> knobs, switches;
        std::unique_ptr<PX_Slider> disabledKnob, compareKnob, menu, waveMenu;
        juce::OwnedArray<PX_Button> plainButtons;
        juce::OwnedArray<PX_ShapeButton> shapeButtons;
        juce::OwnedArray<PX_MenuItemComp> rows;
        // Runs parallel to rows: entry i tells whether row i is painted highlighted.
        juce::Array<bool> rowsHighlighted;
        std::unique_ptr<PX_Progressbar> status;
        std::unique_ptr<PX_TextEditor> text;
    };

    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false);
    }
}

TEST (Gallery, EveryControlInEveryThemeIsPaintedAndChecked)
{
    HL_LookAndFeel lf;
    const auto folder = galleryFolder();
    ASSERT_TRUE (folder.createDirectory());

    for (int theme = 0; theme < HL_LookAndFeel::numColourThemes; ++theme)
    {
        SCOPED_TRACE (theme);
        // Comes before the sheet, whose constructor reads the colours and images of the current
        // theme.
        lf.setColourTheme (theme);
        Sheet sheet (lf);
        sheet.theme = theme;

        auto image = snapshot (sheet);
        auto file = folder.getChildFile ("gallery_theme_" + juce::String (theme) + ".png");
        // A FileOutputStream opened on an existing file writes at its end, so a picture left from
        // an earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);

        // frames differ between the first, middle and last value
        auto first = snapshot (*sheet.knobs[0]), middle = snapshot (*sheet.knobs[1]), last = snapshot (*sheet.knobs[2]);
        // Compares from row 22 down, so a difference confined to the rows above, such as another
        // number in a label, does not count as another frame.
        auto differs = [] (const juce::Image& a, const juce::Image& b) {
            for (int y = 22; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE (differs (first, middle));
        EXPECT_TRUE (differs (middle, last));
        EXPECT_TRUE (differs (snapshot (*sheet.knobs[3]), snapshot (*sheet.knobs[5])));

        // a disabled knob is its strip at 0.3 over the full-strength background
        {
            // Recomputes the disabled look pixel by pixel. With a background of 200 and a strip
            // value of 100 the result is 200 + 0.3 * (100 - 200) = 170; a background dimmed along
            // with the knob would not match.
            auto& k = *sheet.disabledKnob;
            auto drawn = snapshot (k);
            const auto& strip = k.getFilmStrip();
            const int frame = k.getFrameIndex();
            int checkedPixels = 0;
            for (int y = 25; y < 60 && checkedPixels < 40; ++y)
                for (int x = 0; x < 40 && checkedPixels < 40; ++x)
                {
                    // The strip stacks its frames downwards, 60 pixels each: row 25 of frame 3 is
                    // row 3 * 60 + 25 = 205.
                    const auto s = strip.getPixelAt (x, frame * 60 + y);
                    // The formula below takes the strip pixel as opaque, so pixels that are partly
                    // transparent would give a wrong expectation.
                    if (s.getAlpha() != 255)
                        continue;
                    const auto bg = k.backgroundImage.getPixelAt (x, y);
                    const auto expected = bg.interpolatedWith (s, 0.3f);
                    EXPECT_NEAR (drawn.getPixelAt (x, y).getRed(), expected.getRed(), 3);
                    EXPECT_NEAR (drawn.getPixelAt (x, y).getGreen(), expected.getGreen(), 3);
                    ++checkedPixels;
                }
            // Without this the check would pass on a strip that has no opaque pixels in the area
            // searched.
            EXPECT_GT (checkedPixels, 10);
        }

        // the status line's text and progress stay right of its meters, and stand out from what
        // lies under them: the pixels they change differ clearly in brightness
        {
            auto& status = *sheet.status;
            const auto drawn = snapshot (status);
            const auto picture = status.getImage();
            const auto meters = componentLookup::findAll<PX_HorizontalMeter> (status);
            // An assert, since the next line indexes both meters.
            ASSERT_EQ (meters.size(), 2u);
            const int metersRight = juce::jmax (meters[0]->getRight(), meters[1]->getRight());
            const auto onMeter = [&meters] (int x, int y) {
                return std::any_of (meters.begin(), meters.end(), [x, y] (auto* m) { return m->getBounds().contains (x, y); });
            };
            // Two colours count as the same when each channel differs by at most 8, so slight
            // rounding in the drawing is not taken for text.
            const auto same = [] (juce::Colour a, juce::Colour b) {
                return std::abs (a.getRed() - b.getRed()) <= 8 && std::abs (a.getGreen() - b.getGreen()) <= 8
                       && std::abs (a.getBlue() - b.getBlue()) <= 8;
            };
            const auto under = status.getTextBackground();
            int written = 0, besideMeters = 0;
            float strongest = 0.0f;
            for (int y = 0; y < drawn.getHeight(); ++y)
                for (int x = 0; x < drawn.getWidth(); ++x)
                {
                    // Skips the meters and the untouched background; what remains are pixels that
                    // the text or the progress changed.
                    if (onMeter (x, y) || same (drawn.getPixelAt (x, y), picture.getPixelAt (x, y)))
                        continue;

                    ++written;
                    // Counts changed pixels that lie left of the meters' right edge yet outside
                    // the meters themselves, as in a gap between or above them.
                    besideMeters += x < metersRight ? 1 : 0;
                    // Keeps the largest difference found, so edge pixels that are only half
                    // covered do not lower the result.
                    strongest = juce::jmax (strongest, std::abs (drawn.getPixelAt (x, y).getPerceivedBrightness() - under.getPerceivedBrightness()));
                }
            EXPECT_GT (written, 50) << "the text and the progress are drawn";
            EXPECT_EQ (besideMeters, 0) << "nothing of them reaches into the meters' column";
            EXPECT_GE (strongest, 0.4f) << "the status text merges with its background";
        }

        // the value-name field shows its row's name, squeezed rather than cut
        {
            const auto& item = sheet.waveMenu->getMenuItems()[2];
            const auto font = lf.getFont (1).withHeight (22.0f * 0.7f);
            EXPECT_EQ (item.text, "Saw");
            // The picture area is twice as wide as the field's height of 22, which gives 44.
            EXPECT_EQ (item.pictureArea, juce::Rectangle<int> (0, 0, 44, 22));
            // The name may be squeezed to 0.35 of its natural width: one that is 100 pixels wide
            // needs a text area of at least 35.
            EXPECT_LE (font.getStringWidthFloat (item.text) * 0.35f, (float) item.textArea.getWidth());
        }
    }
    lf.setColourTheme (0);
}
