// A popup menu closed over the window leaves nothing of its picture behind: the window on the
// virtual screen, the menu opened and its entry clicked on the menu's own window, and the
// screen's pixels where the menu was read back from the window system, with the mouse left
// where the choice put it.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/WindowFixture.h"
#include "support/WindowInput.h"
#include "support/WindowSystemSync.h"

#include "pages/edit/HL_EditPage_Globals.h"

namespace
{
    struct MenuPictureWindow : WindowFixture
    {
        MenuPictureWindow() { showOnScreen(); }

        /** How many pixels of the screen's area differ from what the window paints there. */
        int pixelsUnlikeTheWindow (juce::Rectangle<int> screenArea)
        {
            const auto shown = windowSystemSync::screenPixels (screenArea);
            const auto painted = window().createComponentSnapshot (window().getLocalArea (nullptr, screenArea), true, 1.0f);

            if (! shown.isValid() || shown.getBounds() != painted.getBounds())
                return screenArea.getWidth() * screenArea.getHeight();

            int unlike = 0;

            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                {
                    const auto a = shown.getPixelAt (x, y), b = painted.getPixelAt (x, y);
                    const auto apart = [] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) > 2; };

                    if (apart (a.getRed(), b.getRed()) || apart (a.getGreen(), b.getGreen()) || apart (a.getBlue(), b.getBlue()))
                        ++unlike;
                }

            return unlike;
        }

        WindowInput input;
    };
}

TEST (WindowMenuPicture, AClosedValueMenuLeavesNoPictureOnThePage)
{
    MenuPictureWindow f;
    ASSERT_TRUE (f.input.click (f.button ("btnDefineables")));
    auto* page = dynamic_cast<HL_EditPage_Globals*> (f.window().getPageArea().getViewedComponent());
    ASSERT_NE (page, nullptr);
    auto* mode = page->findControl (110);
    ASSERT_NE (mode, nullptr);
    auto* face = PageFixture::faceOf (*mode);
    ASSERT_TRUE (face != nullptr && face->isShowing());

    // Defineables > Mode > MidiControl as the user chose it, then the menu opened again and
    // closed with Escape.
    for (const bool choose : { true, false })
    {
        SCOPED_TRACE (choose ? "closed by a choice" : "closed by Escape");
        ASSERT_TRUE (f.input.click (*face));
        ASSERT_TRUE (WindowInput::waitForMenu());
        const auto menuArea = WindowInput::openMenus().getFirst()->getScreenBounds();

        if (choose)
        {
            ASSERT_TRUE (f.input.chooseFromMenu ({ "MidiControl" }));
            EXPECT_EQ (f.ifc().getSettings().getDef1Mode(), 2);
        }
        else
        {
            ASSERT_TRUE (f.input.dismissMenu());
        }

        // The window system's own request to repaint what the menu covered waits unread in
        // the connection, as when the framework read it in with the reply to its own request
        // as it destroyed the menu's window: it then waits for the next mouse move.
        windowSystemSync::withholdRepaintRequests (f.window());

        // Where the menu was, the screen shows the page again, the mouse resting where it was.
        int unlike = -1;
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (unlike = f.pixelsUnlikeTheWindow (menuArea)) == 0; }))
            << unlike << " of " << menuArea.getWidth() * menuArea.getHeight() << " pixels still show something else";
    }
}
