// Pictures of the three lists as the window shows them (rows, selection, bookmarks,
// search marks, link and edit marks, row meters), in two themes, under tests/gallery/.

#include "editor/ListViewFixture.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "editor/lists/PX_ProgramManagerContainer.h"
#include "editor/window/PX_Editor.h"
#include "support/ComponentLookup.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::galleryFolder;

    void writePng (const juce::Image& image, const juce::String& name)
    {
        auto file = galleryFolder().getChildFile (name);
        // A JUCE FileOutputStream opened on an existing file writes at its end, so a picture from
        // an earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** The look the window gives a list box and its model. */
    void styleLikeTheWindow (PX_ProgramManagerListBox& list, PX_ProgramManager& model, HL_LookAndFeel& lf)
    {
        list.setLookAndFeel (&lf);
        // A see-through list lets the background image of the container show between and behind
        // the rows.
        list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
        auto& bar = list.getVerticalScrollBar();
        bar.setColour (juce::ScrollBar::backgroundColourId, lf.findColour (3));
        bar.setColour (juce::ScrollBar::trackColourId, lf.findColour (4));
        bar.setColour (juce::ScrollBar::thumbColourId, lf.findColour (5));
        list.getViewport()->setScrollBarsShown (true, false);
        // Font and text colour go to the model rather than to the list box, so this has to be done
        // for each model shown.
        model.setFont (lf.getFont (0));
        model.setFontColour (lf.findColour (0));
    }

    /** How many pixels of the picture differ from the background behind it. */
    int pixelsDrawnOver (const juce::Image& picture, const juce::Image& background)
    {
        // Looks at every second pixel in both directions, about a quarter of the picture: a count
        // of 500 stands for roughly 2000 pixels. Both images need the same size and scale, since
        // equal coordinates are compared.
        int n = 0;
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
                if (picture.getPixelAt (x, y) != background.getPixelAt (x, y))
                    ++n;
        return n;
    }
}

TEST (ListGallery, SingleMultiAndMultipartListsInTwoThemes)
{
    ListViewFixture f;
    auto& lf = f.harness.manager().getHLLookAndFeel();
    f.app().setEditMode (1);
    f.app().activateMultiProgram (0);
    f.app().activateSingleProgram (2);

    // Rows with something to show: names, bookmarks, links, edits, a lock.
    const char* names[] = { "Acid Lead", "Warm Pad", "Deep Bass", "Glass Bell", "Dub Chord", "Saw Stack" };
    // The parts get the names in reverse, so part 0 is "Saw Stack" and part 5 "Acid Lead", which
    // tells the Multipart picture from that of the Singles.
    for (int i = 0; i < 6; ++i)
    {
        f.ifc().getSingleProgram (i).setName (names[i]);
        f.ifc().getMultiProgram (i).setName (juce::String ("Set ") + names[i]);
        f.ifc().getMultipartProgram (i, 0).setName (names[5 - i]);
    }
    // Each mark sits on a Single of its own. Rows 1 and 3 are selected later, so the bookmark and
    // the link appear on selected rows, the edit mark and the lock on plain ones.
    f.ifc().getSingleProgram (1).setBookmark (true);
    f.ifc().getSingleProgram (3).addLinkedProgramId (4);
    f.ifc().getSingleProgram (4).setEditState (1);
    f.ifc().getSingleProgram (5).lock (true);
    f.ifc().getMultiProgram (2).setBookmark (true);
    f.parts().setInputSplitterTargetParts ({ 1, 2 });
    f.parts().setInputSplitterMessageType (3);

    // The window cuts the pieces of its background that lie behind the two containers.
    f.openWindow();
    auto* window = dynamic_cast<PX_Editor*> (f.window.get());
    ASSERT_NE (window, nullptr);

    for (int theme : { 0, 7 })
    {
        SCOPED_TRACE (theme);
        lf.setColourTheme (theme);
        // Lets the message loop run after the change of theme, before the background pieces are
        // read from the window.
        ProcessorHarness::pump (50);
        const auto programListPiece = componentLookup::named<PX_ProgramManagerContainer> (*window, "ProgramManagerContainer").getImage();
        const auto partListPiece = componentLookup::named<PX_ProgramManagerContainer> (*window, "MultipartManagerContainer").getImage();
        ASSERT_TRUE (programListPiece.isValid() && partListPiece.isValid());

        // The program list container at window size 1: (10, 253, 274, 360).
        {
            auto* list = new PX_ProgramManagerListBox (f.ifc(), f.app(), f.harness.processor().getDialogHandler(), "ProgramManagerListBox", lf);
            PX_ProgramManagerContainer container ("ProgramManagerContainer", list);
            // The container takes the size of the piece, so that the background fits it pixel for
            // pixel.
            container.setBounds (0, 0, programListPiece.getWidth(), programListPiece.getHeight());
            container.setListBoxBounds (0, 0, programListPiece.getWidth(), programListPiece.getHeight());
            container.setImage (programListPiece);
            list->setMultipleSelectionEnabled (true);

            // The casts give both pointers the base type, which the braced list needs to have a
            // single element type.
            for (auto* model : { (PX_ProgramManager*) &f.singles(), (PX_ProgramManager*) &f.multis() })
            {
                const bool singles = model == &f.singles();
                f.app().setEditMode (singles ? 0 : 1);
                styleLikeTheWindow (*list, *model, lf);
                list->setModel (model);
                list->setRowHeight (15);
                // The first call clears any other selection and the second adds to it, leaving
                // rows 1 and 3 selected. Neither scrolls the list, so the picture starts at the
                // same row each time.
                list->selectRow (1, true, true);
                list->selectRow (3, true, false);
                // Search marks are wanted in the Singles picture only; the Multis get an empty
                // search text.
                model->setItemTextToSearch (singles ? "a" : "");
                ProcessorHarness::pump (20);

                // Scale 1.0 keeps one image pixel per component pixel, as the comparison with the
                // background needs.
                const auto image = container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f);
                writePng (image, juce::String (singles ? "list_single" : "list_multi") + "_theme_" + juce::String (theme) + ".png");
                EXPECT_GT (pixelsDrawnOver (image, container.getImage()), 500) << "rows drawn over the background";
                // The models live in the fixture and are used again for the next theme, so the
                // search text must not stay behind.
                model->setItemTextToSearch ("");
                list->setModel (nullptr);
            }
            f.app().setEditMode (1);
        }

        // The Multipart list container: (534, 33, 315, 122), its list at (10, 0, 305, 122).
        {
            auto* list = new PX_MultipartManagerListBox (f.ifc(), f.app(), f.harness.processor().getDialogHandler(), "MultipartManagerListBox", lf);
            PX_ProgramManagerContainer container ("MultipartManagerContainer", list);
            container.setBounds (0, 0, 315, 122);
            // The list starts at x = 10 and ends at 10 + 305 = 315, the container's right edge.
            // The strip of 10 pixels left free beside it is where the row meters show.
            container.setListBoxBounds (10, 0, 305, 122);
            styleLikeTheWindow (*list, f.parts(), lf);
            list->setMultipleSelectionEnabled (true);
            container.setMeterForegroundColour (lf.findColour (10));
            list->setModel (&f.parts());
            list->setRowHeight (15);
            ProcessorHarness::pump (30);
            container.setImage (partListPiece);
            list->selectRow (2, true, true);
            // Rows 0, 2 and 4 get falling levels, while rows 1 and 3 get none and stay dark for
            // comparison.
            container.meterMessageCallback (0, 1.0f);
            container.meterMessageCallback (2, 0.5f);
            container.meterMessageCallback (4, 0.25f);

            const auto image = container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f);
            writePng (image, "list_multipart_theme_" + juce::String (theme) + ".png");
            EXPECT_GT (pixelsDrawnOver (image, container.getImage()), 300);

            // x = 5 is the middle of the meter strip. The row's y is relative to the list, but
            // fits the container's picture unchanged because the list sits at y = 0 in it.
            const auto lit = image.getPixelAt (5, list->getRowPosition (0, true).getCentreY());
            const auto unlit = image.getPixelAt (5, list->getRowPosition (1, true).getCentreY());
            EXPECT_NE (lit, unlit) << "a lit meter shows beside its row";
            list->setModel (nullptr);
        }
    }

    // The loop ends on theme 7, and the look belongs to the harness's manager rather than to this
    // test, so it is put back to theme 0.
    lf.setColourTheme (0);
}
