// The Settings and Defineables pages painted into PNG files (tests/gallery/ beside the test
// program) in three themes, with the checks that pixels and bounds can make.

#include "pages/PageFixture.h"

#include "controls/buttons/PX_Button.h"
#include "pages/PageControls.h"
#include "pages/base/PX_Settings.h"
#include "pages/edit/HL_EditPage_Globals.h"
#include "support/ComponentLookup.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::galleryFolder;

    // A failed ASSERT here returns from this helper only; the calling test records the failure and
    // still goes on to its later checks.
    void paintInto (juce::Component& page, const juce::String& name)
    {
        const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
        auto file = galleryFolder().getChildFile (name + ".png");
        // A FileOutputStream on an existing file starts at its end, so without the delete a second
        // run would append its PNG behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** Every shown child lies inside the page and no two shown children overlap. */
    void expectTidy (juce::Component& page)
    {
        // Direct children only: what a child holds inside itself is not checked.
        juce::Array<juce::Component*> shown;
        for (auto* child : page.getChildren())
            if (child->isVisible())
                shown.add (child);

        for (int i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (page.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getName();
            // Starting at i + 1 takes each pair once and never a child against itself: four shown
            // children give 3 + 2 + 1 = 6 pairs. Rectangles that merely share an edge do not
            // intersect.
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getName() << " / " << shown[j]->getName() << " at " << shown[i]->getBounds().toString();
        }
    }
}

TEST (SettingsPagesGallery, SettingsAndDefineablesInThreeThemes)
{
    ASSERT_TRUE (galleryFolder().createDirectory());
    PageFixture f (3);
    f.manager().openDataMidiInput (0, 0);   // so the data input's filter switches show
    auto& settings = f.ifc().getSettings();
    settings.setDef2Mode (2);

    for (int theme : { 0, 3, 6 })
    {
        SCOPED_TRACE (theme);
        f.lookAndFeel.setColourTheme (theme);
        // A clipped image still refers to the pixels of the image it came from; createCopy gives
        // the pages a backdrop with pixels of its own.
        const auto background = f.lookAndFeel.findImage (f.lookAndFeel.windowBackgroundIndex)
                                    .getClippedImage ({ 0, 0, 616, 540 })
                                    .createCopy();

        auto settingsPage = f.makePage<PX_Settings> (std::ref (settings));
        auto defineables = f.makePage<HL_EditPage_Globals>();
        // The change message is posted, not delivered at once, so messages must be pumped before
        // the page is painted.
        settings.sendChangeMessage();
        ProcessorHarness::pump (5);
        settingsPage->setImage (background);
        defineables->setImage (background);
        defineables->update();

        // Painting comes before the layout checks, so the pictures are there to look at when one
        // of those fails.
        paintInto (*settingsPage, "page_settings_theme_" + juce::String (theme));
        paintInto (*defineables, "page_defineables_theme_" + juce::String (theme));
        expectTidy (*settingsPage);
        expectTidy (*defineables);

        // In a 616 by 540 backdrop this ends at x = 564 and y = 521.
        EXPECT_EQ (componentLookup::named<PX_Button> (*settingsPage, "btnExport").getBounds(), juce::Rectangle<int> (480, 505, 84, 16));
        EXPECT_EQ (deviceLabel (*settingsPage, PX_Settings::DeviceRole::dataInput).getText(), "Virtual Synth");
    }
}
