/*
 * Holds what the drawing code draws with: pictures decoded on demand, fonts made from the carried
 * faces, and the colours of the current theme. The constructor applies theme 0 without decoding
 * any picture; findImage then fills one slot at a time under a lock, and findImageAtSize turns to
 * it when no pre-drawn copy of that size exists. setColourTheme writes the theme table's colours,
 * copies some to the framework's menu ids and schedules handleAsyncUpdate, which later passes the
 * change on to the open windows.
 */
#include "controls/lookandfeel/HL_ComposedImageCache.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/lookandfeel/HL_LookAndFeelThemeTable.h"
#include "resources/HL_Resources.h"

juce::Typeface::Ptr HL_LookAndFeel::programTypeface (bool bold) const
{
    return faces->get (bold);
}

HL_LookAndFeel::HL_LookAndFeel()
    : composedImages (std::make_unique<HL_ComposedImageCache>())
{
    // The table's slots exist from the start and keep their indexes; each picture is
    // decoded when first asked for (findImage).
    setColourTheme (0);

    folderIcon.loadPathFromData (Resources1::iconFolder, (size_t) Resources1::iconFolderSize);
    const auto h = folderIcon.getBounds().getHeight();
    // The folder symbol is stored upside down: mirror it within its own height.
    folderIcon.applyTransform (juce::AffineTransform::scale (1.0f, -1.0f).translated (0.0f, h));

    fileIcon.loadPathFromData (Resources1::iconFile, (size_t) Resources1::iconFileSize);
}

HL_LookAndFeel::~HL_LookAndFeel()
{
    // The constructor's own setColourTheme call already schedules an update, so one can be waiting
    // even if the theme was never changed; it must not run on a destroyed object.
    cancelPendingUpdate();
}

void HL_LookAndFeel::handleAsyncUpdate()
{
    auto& desktop = juce::Desktop::getInstance();

    // Counting down and testing for null keeps the walk valid if a window closes itself during its
    // look-and-feel change and the list gets shorter.
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (auto* window = desktop.getComponent (i))
        {
            if (&window->getLookAndFeel() == this)
            {
                // This call goes down through the window's children by itself, so the loop over
                // the children below is skipped for such a window.
                window->sendLookAndFeelChange();
                continue;
            }

            // a window of the host whose content uses this look and feel
            for (auto* child : window->getChildren())
                if (&child->getLookAndFeel() == this)
                    child->sendLookAndFeelChange();
        }
    }
}

const juce::Image& HL_LookAndFeel::findImage (int index) const
{
    static const juce::Image nullImage;

    if (! juce::isPositiveAndBelow (index, numImages))
        return nullImage;

    // Guards both arrays. A slot is written at most once, before its flag is set, so the reference
    // handed out stays unchanged after the lock is released.
    std::lock_guard<std::mutex> guard (imageLock);

    if (! decoded[(size_t) index])
    {
        // A picture that fails to decode stays a null image in its slot.
        int size = 0;
        const auto* png = (index == emptyImageIndex) ? nullptr : Resource::getImageData (index, size);
        if (png != nullptr && size > 0)
            images[(size_t) index] = juce::ImageCache::getFromMemory (png, size);
        // Set after a failure too, so a missing or broken picture is tried once and not again at
        // every repaint.
        decoded[(size_t) index] = true;
    }

    return images[(size_t) index];
}

juce::Image HL_LookAndFeel::findImageAtSize (int index, int width, int height) const
{
    // A pre-drawn copy spares decoding the picture as well as rescaling it.
    auto presized = Resource::findPresizedImage (index, width, height);
    if (presized.isValid())
        return presized;

    const auto& picture = findImage (index);
    return picture.isValid() ? picture.rescaled (width, height, juce::Graphics::mediumResamplingQuality) : juce::Image();
}

juce::Font HL_LookAndFeel::getFont (int fontId) const
{
    const bool bold = fontId == 1 || fontId == 4 || fontId == 5;
    if (auto face = programTypeface (bold))
        return juce::Font (face).withHeight (juce::Font().getHeight());

    return juce::Font (juce::Font().getHeight(), bold ? juce::Font::bold : juce::Font::plain);
}

juce::Typeface::Ptr HL_LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    if (name == "Verdana" || name == juce::Font::getDefaultSansSerifFontName()
        || (programTypeface (false) != nullptr && name == programTypeface (false)->getName()))
    {
        if (auto face = programTypeface (font.isBold()))
            return face;
    }

    return juce::LookAndFeel_V2::getTypefaceForFont (font);
}

void HL_LookAndFeel::setColourTheme (int themeId)
{
    if (juce::isPositiveAndBelow (themeId, numColourThemes))
    {
        for (int r = 0; r < hlColourThemeTable::numRows; ++r)
        {
            const auto& row = hlColourThemeTable::rows[r];
            setColour (themeColours::toInt (row.colourId), juce::Colour (row.argb[themeId]));
        }

        // Themes from 7 on have a background of their own: 30 + 7 gives 37, 30 + 9 gives 39.
        windowBackgroundIndex = themeId <= 6 ? 36 : 30 + themeId;
        triggerAsyncUpdate();
    }

    // Must follow the loop, because it reads back the colours just written. For a number outside
    // the table it copies the current theme's colours again.
    setColour (juce::PopupMenu::backgroundColourId, findColour (ThemeColourId::popupBackground));
    setColour (juce::PopupMenu::textColourId, findColour (ThemeColourId::popupText));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (ThemeColourId::popupHighlightedRow));
    setColour (juce::PopupMenu::highlightedTextColourId, findColour (ThemeColourId::popupHighlightedText));
}

juce::String HL_LookAndFeel::getColourThemeName (int themeId)
{
    static const char* const names[] = { "Earl Grey", "Indigo", "Red Star", "Snow", "Nightly", "Persian Indigo",
                                         "Dark Metal", "Red Wood", "Dark Camouflage", "Light Camouflage" };
    return juce::isPositiveAndBelow (themeId, numColourThemes) ? juce::String (names[themeId]) : juce::String();
}
