/*
 * Loads the pictures and icons once, then answers lookups by index and switches colour themes. A
 * theme is one column of an external colour table; setColourTheme copies it into the framework's
 * colours, from which the popup-menu colours are then derived.
 */
#include "controls/HL_LookAndFeel.h"
#include "resources/HL_Resources.h"

namespace hlColourThemeTable
{
    // One colour id with its value in each of the ten themes; the theme number is the index into
    // argb, so its size has to match numColourThemes.
    struct Row { int colourId; juce::uint32 argb[10]; };
    extern const Row rows[];
    extern const int numRows;
}

HL_LookAndFeel::HL_LookAndFeel()
{
    // Every slot is filled in index order, a picture that fails to decode included, so
    // no later index moves.
    for (int i = 0; i < numImages; ++i)
    {
        int size = 0;
        // The empty slot skips the lookup and gets a null image, which keeps its place in the
        // array.
        const auto* png = (i == emptyImageIndex) ? nullptr : Resource::getImageData (i, size);
        images.add (png != nullptr && size > 0 ? juce::ImageCache::getFromMemory (png, size) : juce::Image());
    }

    setColourTheme (0);

    folderIcon.loadPathFromData (Resources1::iconFolder, (size_t) Resources1::iconFolderSize);
    // Measured before the transform: a point at y moves to -y and then to h - y.
    const auto h = folderIcon.getBounds().getHeight();
    // The folder symbol is stored upside down: mirror it within its own height.
    folderIcon.applyTransform (juce::AffineTransform::scale (1.0f, -1.0f).translated (0.0f, h));

    fileIcon.loadPathFromData (Resources1::iconFile, (size_t) Resources1::iconFileSize);
}

HL_LookAndFeel::~HL_LookAndFeel() = default;

const juce::Image& HL_LookAndFeel::findImage (int index) const
{
    // Static, so the reference returned for a bad index stays valid after the call.
    static const juce::Image nullImage;
    return juce::isPositiveAndBelow (index, images.size()) ? images.getReference (index) : nullImage;
}

juce::Font HL_LookAndFeel::getFont (int fontId) const
{
    const bool bold = fontId == 1 || fontId == 4 || fontId == 5;
    return juce::Font ("Verdana", juce::Font().getHeight(), bold ? juce::Font::bold : juce::Font::plain);
}

void HL_LookAndFeel::setColourTheme (int themeId)
{
    if (juce::isPositiveAndBelow (themeId, numColourThemes))
    {
        for (int r = 0; r < hlColourThemeTable::numRows; ++r)
        {
            const auto& row = hlColourThemeTable::rows[r];
            setColour (row.colourId, juce::Colour (row.argb[themeId]));
        }

        windowBackgroundIndex = themeId <= 6 ? 36 : 30 + themeId;
    }

    // Has to follow the loop, because it reads colours the loop has just written.
    setColour (juce::PopupMenu::backgroundColourId, findColour (20));
    setColour (juce::PopupMenu::textColourId, findColour (24));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (22));
    setColour (juce::PopupMenu::highlightedTextColourId, findColour (23));
}

juce::String HL_LookAndFeel::getColourThemeName (int themeId)
{
    static const char* const names[] = { "Earl Grey", "Indigo", "Red Star", "Snow", "Nightly", "Persian Indigo",
                                         "Dark Metal", "Red Wood", "Dark Camouflage", "Light Camouflage" };
    return juce::isPositiveAndBelow (themeId, numColourThemes) ? juce::String (names[themeId]) : juce::String();
}
