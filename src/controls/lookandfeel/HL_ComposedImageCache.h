#pragma once

#include <JuceHeader.h>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

/** Pictures composed for a window that the next window composes again, kept by the look
    and feel (which outlives every window) so that opening a window again does not redo
    the rescaling and filling of the last one.

    Every entry is keyed by everything its picture is made from, so a hit gives exactly
    the pixels a fresh composition would give:
    - the window background (before its group frames): the theme's background picture
      index, colours 36 and 1, and the layout with or without keyboard;
    - the page pictures: the background piece they are drawn over (compared pixel by
      pixel with the piece the cached pictures came from) and the artwork index.
    It also holds the last window's rescaled film strips, which the controls' own strip
    sharing looks up by source and size.

    Callers receive shared images and must not draw into them; the window background is
    handed out as a copy because the window draws its frames into it. */
class HL_ComposedImageCache
{
public:
    using BackgroundKey = std::tuple<int, juce::uint32, juce::uint32, bool>;

    template <typename ComposeFn>
    juce::Image background (const BackgroundKey& key, ComposeFn&& compose)
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto found = backgrounds.find (key);

        if (found == backgrounds.end())
        {
            // A few megabytes each: keep the last layouts' only, not every theme tried.
            if (backgrounds.size() >= 2)
                backgrounds.clear();

            found = backgrounds.emplace (key, compose()).first;
        }

        return found->second.isValid() ? found->second.createCopy() : juce::Image();
    }

    template <typename ComposeFn>
    juce::Image page (const juce::Image& piece, int artworkIndex, ComposeFn&& compose)
    {
        std::lock_guard<std::mutex> lock (mutex);

        // Another piece that replaces the source ends the shared piece's pass as well.
        if ((sharedPiece == nullptr || piece.getPixelData() != sharedPiece) && takePageSource (piece))
            sharedPiece = nullptr;

        auto found = pages.find (artworkIndex);

        if (found == pages.end())
            found = pages.emplace (artworkIndex, compose()).first;

        return found->second;
    }

    /** Holds the rescaled film strips of a closing window: the shared strips stay alive,
        so the next window's controls find them instead of rescaling them again. Replaces
        the strips held before. */
    void keepFilmStrips (juce::Array<juce::Image> strips)
    {
        std::lock_guard<std::mutex> lock (mutex);
        filmStrips = std::move (strips);
    }

    /** For a caller that hands one piece to a run of pages and draws nothing into it
        meanwhile: the piece is compared with the cached pictures' source once, here, and
        not again for every page while this lives. */
    class ScopedSharedPiece
    {
    public:
        ScopedSharedPiece (HL_ComposedImageCache& c, const juce::Image& p) : cache (c), piece (p)
        {
            std::lock_guard<std::mutex> lock (cache.mutex);
            cache.takePageSource (piece);
            cache.sharedPiece = piece.getPixelData();
        }

        ~ScopedSharedPiece()
        {
            std::lock_guard<std::mutex> lock (cache.mutex);
            cache.sharedPiece = nullptr;
        }

    private:
        HL_ComposedImageCache& cache;
        juce::Image piece;   // held, so its pixel data cannot be freed and reused meanwhile

        JUCE_DECLARE_NON_COPYABLE (ScopedSharedPiece)
    };

private:
    /** Makes the piece the source of the cached page pictures; true when it differed. */
    bool takePageSource (const juce::Image& piece)
    {
        if (samePixels (piece, pageSource))
            return false;

        pages.clear();
        pageSource = piece.createCopy();
        return true;
    }

    static bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getFormat() != b.getFormat()
            || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;

        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

        if (da.pixelStride != db.pixelStride)
            return false;

        const auto rowBytes = (size_t) (a.getWidth() * da.pixelStride);

        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
                return false;

        return true;
    }

    std::mutex mutex;
    std::map<BackgroundKey, juce::Image> backgrounds;
    juce::Image pageSource;
    const juce::ImagePixelData* sharedPiece = nullptr;
    std::map<int, juce::Image> pages;
    juce::Array<juce::Image> filmStrips;
};
