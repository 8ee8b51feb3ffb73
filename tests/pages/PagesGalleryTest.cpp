// The page gallery: every edit page painted for generations A and TI in two themes into PNG
// files (tests/gallery/ beside the test program), with the checks that pixels can make.

#include "pages/PageFixture.h"

#include "pages/PageControls.h"
#include "pages/edit/HL_EditPage_Assign.h"
#include "pages/edit/HL_EditPage_Common.h"
#include "pages/edit/HL_EditPage_Ctrl.h"
#include "pages/edit/HL_EditPage_DelRev.h"
#include "pages/edit/HL_EditPage_Eq.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_Lfo.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "pages/edit/HL_EditPage_SingleFX.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::galleryFolder;

    // Converts the control number to a parameter index of the Single, the second argument being
    // part 0, then waits for the value so that a page built next can read it.
    void storeSingle (PageFixture& f, int control, int value)
    {
        const auto vst = f.vstIndex (control, 0, 0);
        f.set (vst, value, 0);
        f.waitForValue (vst, value);
    }

    // A name not listed falls through to the last line, so "delay" and "reverb" both give the
    // DelRev page. A new page name needs its own line here or it is painted as that page.
    std::unique_ptr<HL_EditPage> makeNamedPage (PageFixture& f, const juce::String& name)
    {
        // clang-format off
        if (name == "osc")      return f.makePage<HL_EditPage_OSC>();
        if (name == "filter")   return f.makePage<HL_EditPage_Filter>();
        if (name == "ctrl")     return f.makePage<HL_EditPage_Ctrl>();
        if (name == "assign")   return f.makePage<HL_EditPage_Assign>();
        if (name == "common")   return f.makePage<HL_EditPage_Common>();
        if (name == "eq")       return f.makePage<HL_EditPage_Eq>();
        if (name == "lfo")      return f.makePage<HL_EditPage_Lfo>();
        // clang-format on
        if (name == "singlefx") return f.makePage<HL_EditPage_SingleFX>();
        return f.makePage<HL_EditPage_DelRev>();
    }
}

TEST (PagesGallery, EveryPageForGenerationsAAndTIInTwoThemes)
{
    const auto folder = galleryFolder();
    // An existing folder also counts as success, so repeated runs reuse it.
    ASSERT_TRUE (folder.createDirectory());
    const juce::StringArray pages { "osc", "filter", "ctrl", "assign", "common", "eq", "lfo", "singlefx", "delay", "reverb" };

    for (int synthType : { 0, 3 })
    {
        // One fixture serves both themes and all ten pages of a generation, so a value stored for
        // one page is still there for the next.
        PageFixture f (synthType);

        for (int theme : { 0, 6 })
        {
            f.lookAndFeel.setColourTheme (theme);
            // A clipped image shares its pixels with the source. The copy gives the comparison
            // below pixels of its own.
            const auto background = f.lookAndFeel.findImage (f.lookAndFeel.windowBackgroundIndex)
                                        .getClippedImage ({ 0, 0, 616, 540 })
                                        .createCopy();

            for (const auto& name : pages)
            {
                SCOPED_TRACE (name + " generation " + juce::String (synthType) + " theme " + juce::String (theme));
                // Written on every pass because "reverb" leaves 2 behind: the first page of the
                // next theme must set it back to 1.
                storeSingle (f, 112, name == "reverb" ? 2 : 1);
                auto page = makeNamedPage (f, name);
                page->setImage (background);
                page->update();

                // Scale 1.0 keeps one image pixel per page unit, which the comparison with the
                // background relies on.
                const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
                auto file = folder.getChildFile ("page_" + name + "_" + (synthType == 0 ? "A" : "TI")
                                                 + "_theme_" + juce::String (theme) + ".png");
                // A JUCE output stream appends to an existing file, so the picture of an earlier
                // run has to go first.
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk());
                juce::PNGImageFormat().writeImageToStream (image, out);

                // the page is more than its background: artwork and controls are drawn over it
                int differing = 0;
                // Every fourth pixel both ways gives 135 rows of 154 samples, 20790 in all, so the
                // limit of 1000 asks for about 5 percent to differ.
                for (int y = 0; y < 540; y += 4)
                    for (int x = 0; x < 616; x += 4)
                        if (image.getPixelAt (x, y) != background.getPixelAt (x, y))
                            ++differing;
                EXPECT_GT (differing, 1000);

                // every shown control lies inside the page
                for (auto& [index, control] : pageControls (*page))
                {
                    auto* face = PageFixture::faceOf (*control);
                    if (face->isVisible())
                    {
                        EXPECT_TRUE (page->getLocalBounds().contains (face->getBounds())) << index;
                    }
                }
            }
        }
    }
}
