// The about box: what the presenter builds, the ways it closes, its layout and its picture.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "services/dialogs/HL_About.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_DialogParent.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"
#include "support/WindowInput.h"

namespace
{
    PX_ShapeButton& closeButton (HL_About& box) { return componentLookup::named<PX_ShapeButton> (box, "btnClose"); }

    /** Whether the box shows that version line: its picture stays the same when given the
        line again, and changes without it. */
    bool showsVersion (HL_About& box, const juce::String& text)
    {
        const auto picture = [&box] { return box.createComponentSnapshot (box.getLocalBounds()); };
        const auto shown = picture();
        box.setVersionText (text);
        const bool same = testHelpers::differingPixels (shown, picture()) == 0;
        box.setVersionText ({});
        const bool changes = testHelpers::differingPixels (shown, picture()) > 0;
        box.setVersionText (text);
        return same && changes;
    }

    /** A headless instance with its window open. */
    struct AboutFixture
    {
        AboutFixture() : window (harness.processor().createEditorIfNeeded()) { ProcessorHarness::pump (10); }

        ~AboutFixture()
        {
            dialogs().killDialog();
            harness.processor().editorBeingDeleted (window.get());
        }

        PX_DialogHandler& dialogs() { return harness.processor().getDialogHandler(); }
        HL_About* about() { return dynamic_cast<HL_About*> (dialogs().getDialogComponent()); }

        ProcessorHarness harness;
        std::unique_ptr<juce::AudioProcessorEditor> window;
    };
}

TEST (AboutBox, ThePresenterShowsItWithItsPictureVersionAndLook)
{
    AboutFixture f;
    f.dialogs().showAboutDialog();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.about() != nullptr; }));
    auto& box = *f.about();

    EXPECT_TRUE (f.dialogs().isDialogUpOrPending());
    EXPECT_EQ (box.getName(), "About Holvarin");
    EXPECT_TRUE (showsVersion (box, "Version 5.0.0"));
    EXPECT_EQ (box.getBounds().getWidth(), 274);
    EXPECT_EQ (box.getBounds().getHeight(), 540);
    EXPECT_EQ (closeButton (box).getBounds(), juce::Rectangle<int> (174, 510, 80, 20));
    EXPECT_EQ (closeButton (box).getButtonText(), "Close");
    EXPECT_TRUE (closeButton (box).getWantsKeyboardFocus());

    // a second request while it is up shows nothing more
    f.dialogs().showAboutDialog();
    ProcessorHarness::pump (20);
    EXPECT_EQ (f.about(), &box);
}

// As the user reaches it: the window on the screen, the box opened with the About button, and
// closed with a click on Close, or with Return or Escape where the focus is: on Close, which
// takes it as the box shows.
TEST (AboutBox, CloseReturnOnCloseAndEscapeEachCloseIt)
{
    const juce::StringArray ways { "click", "return", "escape" };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way);
        AboutFixture f;
        ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
        WindowInput input;
        auto& about = componentLookup::named<PX_ShapeButton> (*f.window, "btnAbout");
        ASSERT_TRUE (input.click (about));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.about() != nullptr && f.about()->isShowing(); }));
        auto& close = closeButton (*f.about());

        if (way == "click")
        {
            ASSERT_TRUE (input.click (close));
        }
        else if (way == "return")
        {
            ASSERT_TRUE (close.hasKeyboardFocus (false)) << "Close takes the focus as the box shows";
            ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::returnKey)));
        }
        else
        {
            ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
        }

        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialogs().getDialogComponent() == nullptr; }));
        EXPECT_FALSE (f.dialogs().isDialogUpOrPending());

        // and another dialog can follow
        ASSERT_TRUE (input.click (about));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.about() != nullptr; }));
    }
}

TEST (AboutBox, TheCloseButtonFollowsTheLowerRightCorner)
{
    HL_About box ("About Holvarin");
    for (auto size : { juce::Point<int> (274, 540), juce::Point<int> (400, 300) })
    {
        box.setSize (size.x, size.y);
        EXPECT_EQ (closeButton (box).getBounds(), juce::Rectangle<int> (size.x - 100, size.y - 30, 80, 20));
    }
}

TEST (AboutBox, GalleryTheTitleIsCutOutOfTheFrame)
{
    ProcessorHarness harness;
    auto& lf = harness.manager().getHLLookAndFeel();
    const auto& picture = lf.findImage (32);
    ASSERT_TRUE (picture.isValid());

    HL_About box ("About Holvarin");
    box.setBackgroundColour (juce::Colours::lightgrey);
    box.setFrameColour (juce::Colours::darkgrey);
    box.setFont (lf.getFont (1));
    box.setSize (picture.getWidth(), picture.getHeight());
    box.setImage (picture);
    box.setVersionText ("Version 5.0.0");

    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    ASSERT_TRUE (folder.createDirectory());
    auto file = folder.getChildFile ("about_box.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);

    // the top band is frame colour but where the title's letters let the picture through
    int frame = 0, through = 0;
    for (int y = 3; y < 17; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            (image.getPixelAt (x, y) == juce::Colours::darkgrey ? frame : through) += 1;
    EXPECT_GT (through, 100);
    EXPECT_GT (frame, through);

    // the side bands are frame colour; the version line is printed in black
    EXPECT_EQ (image.getPixelAt (2, 270), juce::Colours::darkgrey);
    EXPECT_EQ (image.getPixelAt (image.getWidth() - 3, 270), juce::Colours::darkgrey);
    int black = 0;
    for (int y = 216; y < 231; ++y)
        for (int x = 41; x < 232; ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.1f)
                ++black;
    EXPECT_GT (black, 30);
}
