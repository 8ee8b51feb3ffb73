// The window gallery: the whole window at each size with each of its edit pages, painted
// into PNG files (tests/gallery/ beside the test program) to be looked at side by side.

#include "editor/EditorFixture.h"

#include "editor/window/HL_EditPageArray.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::galleryFolder;

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

TEST (EditorGallery, EveryWindowSizeWithEveryEditPage)
{
    const auto folder = galleryFolder();
    ASSERT_TRUE (folder.createDirectory());

    for (int sizeId : { 0, 1, 2 })
    {
        EditorFixture f (sizeId);
        auto& w = f.editor();
        auto& pages = w.getPageArea();

        for (int i = 0; i < pages.getNumComponents(); ++i)
        {
            const int key = pages.getKey (i);
            SCOPED_TRACE ("size " + juce::String (sizeId) + " page " + juce::String (key));
            pages.makeComponentVisible (key);
            ProcessorHarness::pump (5);

            const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
            ASSERT_EQ (image.getHeight(), sizeId == 0 ? 820 : 720);
            writePng (image, folder.getChildFile ("window_size" + juce::String (sizeId) + "_page" + juce::String (key) + ".png"));

            // The page shows inside its area: the page area is not left blank.
            const auto area = pages.getBounds();
            EXPECT_NE (image.getPixelAt (area.getX() + 100, area.getY() + 100), image.getPixelAt (5, area.getY() + 100));
        }
    }
}
