// What instances cost that a host creates, scans or restores and never opens a window of: a
// project with sixteen tracks of the plug-in loads sixteen of them. None decodes a picture
// or makes the program's faces; the first window's text makes the faces.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <memory>
#include <vector>

#if defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define HOLVARIN_HEAP_OF_SANITIZER 1
    #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    #define HOLVARIN_HEAP_OF_SANITIZER 1
#endif
#if defined(HOLVARIN_HEAP_OF_SANITIZER)
    #include <sanitizer/allocator_interface.h>
#endif

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "resources/HL_Resources.h"
#include "support/ProcessorHarness.h"

namespace
{
    /** Bytes the heap has handed out and not had back, as the allocator in use counts them. */
    size_t instanceHeapInUse()
    {
#if defined(HOLVARIN_HEAP_OF_SANITIZER)
        return __sanitizer_get_current_allocated_bytes();
#else
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
#endif
    }

    /** The pictures the framework's image cache holds now, by table index. Every picture
        the window shows is decoded through that cache, keyed by the address of its bytes. */
    std::vector<bool> picturesInCache()
    {
        std::vector<bool> held (HL_LookAndFeel::numImages, false);

        for (int index = 0; index < HL_LookAndFeel::numImages; ++index)
        {
            int size = 0;
            if (const auto* png = Resource::getImageData (index, size))
                held[(size_t) index] = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) png).isValid();
        }

        return held;
    }
}

TEST (InstanceWithoutWindow, SixteenDecodeNoPictureAndMakeNoFace)
{
    // What earlier windows of this process left in the cache and nobody holds goes first.
    juce::ImageCache::releaseUnusedImages();
    const auto heldBefore = picturesInCache();

    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    std::vector<std::unique_ptr<PX_AudioProcessor>> instances;
    for (int i = 0; i < 16; ++i)
        instances.push_back (harness.createInstance());
    ProcessorHarness::pump();

    const auto heldAfter = picturesInCache();
    juce::StringArray decoded;
    for (int index = 0; index < HL_LookAndFeel::numImages; ++index)
        if (heldAfter[(size_t) index] && ! heldBefore[(size_t) index])
            decoded.add (juce::String (index));
    EXPECT_TRUE (decoded.isEmpty()) << "pictures decoded without a window: " << decoded.joinIntoString (", ");

    // The faces come with the first text a window draws: asking for the face of the
    // window's fonts now makes them, which takes at least the memory of their carried
    // glyphs. Made earlier, they would cost nothing now.
    auto& lookAndFeel = instances.front()->getApplicationManager().getHLLookAndFeel();
    const auto before = instanceHeapInUse();
    const auto plain = lookAndFeel.getTypefaceForFont (lookAndFeel.getFont (0));
    const auto bold = lookAndFeel.getTypefaceForFont (lookAndFeel.getFont (1));
    const auto made = (long long) instanceHeapInUse() - (long long) before;
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (bold, nullptr);
    const auto carried = (long long) Resource::carriedFacePlainSize() + Resource::carriedFaceBoldSize();
    EXPECT_GE (made, carried / 2) << "the faces were made before any window asked for them";
}
