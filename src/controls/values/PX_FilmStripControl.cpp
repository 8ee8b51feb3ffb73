#include "controls/values/PX_FilmStripControl.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"

#include <map>
#include <mutex>
#include <tuple>

namespace
{
    // Rescaled strips by (source pixels, size). An entry lives while some control holds
    // its strip; it keeps its source alive, so a key's pixel address cannot be reused.
    struct StripCache
    {
        struct Entry
        {
            juce::Image source, scaled;
        };
        using Key = std::tuple<const void*, int, int>;

        std::mutex lock;
        std::map<Key, Entry> entries;

        juce::Image get (const juce::Image& source, int width, int height, const PX_FilmStripControl::PresizedStrip& presized)
        {
            std::lock_guard<std::mutex> guard (lock);
            purge();

            const Key key { (const void*) source.getPixelData(), width, height };
            auto found = entries.find (key);
            if (found != entries.end())
                return found->second.scaled;

            auto scaled = presized != nullptr ? presized (width, height) : juce::Image();
            if (! scaled.isValid())
                scaled = source.rescaled (width, height, juce::Graphics::mediumResamplingQuality);
            entries[key] = { source, scaled };
            return scaled;
        }

        void purge()
        {
            for (auto it = entries.begin(); it != entries.end();)
            {
                if (it->second.scaled.getReferenceCount() <= 1)
                    it = entries.erase (it);
                else
                    ++it;
            }
        }

        /** The strip drawn ahead for that table picture (identity) at that size, shared by
            every control asking for it; the null image where none was drawn. */
        juce::Image drawnAhead (const void* identity, int width, int height, const PX_FilmStripControl::PresizedStrip& presized)
        {
            std::lock_guard<std::mutex> guard (lock);
            purge();

            const Key key { identity, width, height };
            auto found = entries.find (key);
            if (found != entries.end())
                return found->second.scaled;

            auto drawn = presized (width, height);
            if (drawn.isValid())
                entries[key] = { {}, drawn };
            return drawn;
        }
    };

    StripCache& stripCache()
    {
        static StripCache cache;
        return cache;
    }
}

PX_FilmStripControl::PX_FilmStripControl (const juce::Image& strip)
    : sourceStrip (strip), filmStrip (strip)
{
}

PX_FilmStripControl::~PX_FilmStripControl() = default;

void PX_FilmStripControl::deferFilmStrip (const void* identity, std::function<juce::Image()> fetch)
{
    sourceStrip = filmStrip = juce::Image();
    fetchSource = std::move (fetch);
    tablePicture = identity;
    pendingWidth = pendingHeight = 0;
}

const juce::Image& PX_FilmStripControl::source() const
{
    if (fetchSource != nullptr)
    {
        sourceStrip = fetchSource();
        fetchSource = nullptr;
    }

    return sourceStrip;
}

juce::Image PX_FilmStripControl::stripAt (int w, int h) const
{
    // A strip drawn ahead for this size is taken without decoding the table's picture.
    if (tablePicture != nullptr && presizedStrip != nullptr)
    {
        auto drawn = stripCache().drawnAhead (tablePicture, w, h, presizedStrip);
        if (drawn.isValid())
            return drawn;
    }

    // Always from the strip as handed in, so repeated resizes never blur it.
    const auto& strip = source();
    if (strip.getWidth() == w && strip.getHeight() == h)
        return strip;

    return stripCache().get (strip, w, h, tablePicture != nullptr ? PresizedStrip() : presizedStrip);
}

const juce::Image& PX_FilmStripControl::getFilmStrip() const
{
    if (pendingWidth > 0)
    {
        filmStrip = stripAt (pendingWidth, pendingHeight);
        pendingWidth = pendingHeight = 0;
    }
    else if (filmStrip.isNull() && fetchSource != nullptr)
    {
        filmStrip = source();
    }

    return filmStrip;
}

namespace
{
    bool isInsideHiddenComponent (const juce::Component& control)
    {
        for (auto* parent = control.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (! parent->isVisible())
                return true;

        return false;
    }

    void rescaleFilmStripLater (const juce::Image& source, int w, int h, juce::Image& strip, int& pendingW, int& pendingH)
    {
        // The strip already scaled for this size stays; another size waits for the drawing.
        if (strip.getWidth() == w && strip.getHeight() == h && strip != source)
        {
            pendingW = pendingH = 0;
            return;
        }

        pendingW = w;
        pendingH = h;
    }
}

void PX_FilmStripControl::resizeFilmStripImageFor (const juce::Component& control, bool vertical)
{
    const auto width = control.getWidth(), height = control.getHeight();

    if (! isInsideHiddenComponent (control) || width <= 0 || height <= 0 || ! hasSource() || frameCount <= 0)
    {
        resizeFilmStripImage (vertical, width, height);
        return;
    }

    const auto w = vertical ? width : width * frameCount;
    const auto h = vertical ? height * frameCount : height;

    // A strip not fetched yet waits for the drawing as well, which may not need it.
    if (fetchSource == nullptr && sourceStrip.getWidth() == w && sourceStrip.getHeight() == h)
    {
        filmStrip = sourceStrip;
        pendingWidth = pendingHeight = 0;
    }
    else
    {
        rescaleFilmStripLater (sourceStrip, w, h, filmStrip, pendingWidth, pendingHeight);
    }
}

void PX_FilmStripControl::resizeFilmStripImage (bool vertical, int width, int height)
{
    if (width <= 0 || height <= 0 || ! hasSource() || frameCount <= 0)
        return;

    const auto w = vertical ? width : width * frameCount;
    const auto h = vertical ? height * frameCount : height;
    pendingWidth = pendingHeight = 0;
    filmStrip = stripAt (w, h);
}

void PX_FilmStripControl::applyThemeColours (const HL_LookAndFeel& lf)
{
    textColour = lf.findColour (ThemeColourId::valueBoxText);
    backgroundColour = lf.findColour (ThemeColourId::valueBoxBackground);
    overlayColour = lf.findColour (ThemeColourId::controlOverlay);
}
