/*
 * Builds, measures, lays out and paints one row of a popup menu, with or without a picture. The
 * factory turns a plain item description into a row and gives it the theme's colours and font. The
 * menu then asks for the ideal size, sets the bounds, which makes resized() place picture and
 * text, and paints. The numbers in the measuring and layout code belong together: a margin changed
 * in one place must change in the others, or names are squeezed.
 */
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"

// The true given to the base class lets the menu itself choose the item when the row is clicked,
// so the row needs no mouse code.
PX_MenuItemComp::PX_MenuItemComp (const juce::Image& pic, const juce::String& t, juce::Rectangle<int> textRect,
                                  juce::Rectangle<int> pictureRect, int w, int h, float o)
    : juce::PopupMenu::CustomComponent (true),
      idealWidth (w),
      idealHeight (h),
      opacity (o),
      picture (pic),
      text (t),
      pictureArea (pictureRect),
      textArea (textRect)
{
    setOpaque (false);
}

PX_MenuItemComp::PX_MenuItemComp (const juce::String& t, int w, int h, float o)
    : juce::PopupMenu::CustomComponent (true), idealWidth (w), idealHeight (h), opacity (o), text (t)
{
    setOpaque (false);
}

PX_MenuItemComp::~PX_MenuItemComp() = default;

// The row comes from a plain new and nothing here keeps it, so the caller must take ownership.
PX_MenuItemComp* PX_MenuItemComp::createImageItemComponent (const PX_MenuItem& item, HL_LookAndFeel& lf)
{
    PX_MenuItemComp* row = nullptr;

    if (item.imageId < 0)
    {
        row = new PX_MenuItemComp (item.text, item.idealWidth, item.idealHeight, item.opacity);
    }
    else
    {
        const auto& source = lf.findImage (item.imageId);
        // Trims the clip to the image: in a picture 100 wide, a clip from x 90 with width 20 keeps
        // 10 pixels. A clip wholly outside gives a null image, and the row shows its text alone.
        const auto clip = item.pictureClip.getIntersection (source.getBounds());
        auto picture = clip.isEmpty() ? juce::Image() : source.getClippedImage (clip);
        row = new PX_MenuItemComp (picture, item.text,
                                   { item.textArea.getX(), item.textArea.getY(), item.idealWidth, item.textArea.getHeight() },
                                   item.pictureArea, item.idealWidth, item.idealHeight, item.opacity);
    }

    row->setBackgroundColor (lf.findColour (ThemeColourId::popupBackground));
    row->setSelectedItemBkgColor (lf.findColour (ThemeColourId::popupHighlightedRow));
    row->setActiveItemBkgColor (lf.findColour (ThemeColourId::popupCurrentRow));
    row->setTextColor (lf.findColour (ThemeColourId::popupText));
    row->setSelTextColor (lf.findColour (ThemeColourId::popupHighlightedText));
    // Must be set before the menu asks for the ideal size, because the text is measured in this
    // font.
    row->setTextFont (lf.getFont (4));
    return row;
}

void PX_MenuItemComp::setMarker (bool isCurrentChoice)
{
    marker = isCurrentChoice;
    repaint();
}

void PX_MenuItemComp::getIdealSize (int& width, int& height)
{
    // The owner's width is the value field's; a longer name widens the menu rather than
    // losing the words that tell its rows apart (the menu itself stays within the screen).
    width = juce::jmax (idealWidth, getWidthForWholeText (idealHeight));
    height = idealHeight;
}

// A reserved picture area counts even without a valid picture, so the text of such a row can still
// stand clear of the picture column.
bool PX_MenuItemComp::hasPictureLayout() const noexcept
{
    return picture.isValid() || ! pictureArea.isEmpty();
}

int PX_MenuItemComp::getWidthForWholeText (int rowHeight) const
{
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 1;

    // The margins resized() and paintRow() leave around the text: 4 + 1 on the left and
    // right of a text row; a picture row adds the picture and 8 + 1 and 8 + 1 around it.
    if (! hasPictureLayout())
        return textWidth + 10;

    // Whole-number ratio of width to height: an area of 60 x 20 gives 3, one of 50 x 20 gives 2.
    // In a row 24 high, the ratio 3 makes a picture 3 * 20 = 60 wide, so the row needs 78 plus the
    // text width. resized() must use the same ratio.
    const int q = pictureArea.getHeight() > 0 ? pictureArea.getWidth() / pictureArea.getHeight() : 0;
    return q * juce::jmax (0, rowHeight - 4) + 18 + textWidth;
}

void PX_MenuItemComp::resized()
{
    const auto H = getHeight();

    if (hasPictureLayout())
    {
        const int q = pictureArea.getHeight() > 0 ? pictureArea.getWidth() / pictureArea.getHeight() : 0;
        pictureArea = { 4, 2, q * (H - 4), H - 4 };

        if (picture.isValid() && pictureArea.getWidth() > 0 && pictureArea.getHeight() > 0)
            picture = picture.rescaled (pictureArea.getWidth(), pictureArea.getHeight(), juce::Graphics::highResamplingQuality);

        // For a row 138 wide with a picture 60 wide, this leaves 138 - 60 - 16 = 62, and
        // paintRow() takes one more pixel from each side. The 60 left for the text match the 18
        // added in getWidthForWholeText().
        textArea = { pictureArea.getWidth() + 8, 2, getWidth() - pictureArea.getWidth() - 16, H - 4 };
    }
    else
    {
        textArea = { 4, 2, juce::jmax (0, getWidth() - 8), juce::jmax (0, H - 4) };
    }
}

void PX_MenuItemComp::paint (juce::Graphics& g)
{
    paintRow (g, isItemHighlighted());
}

void PX_MenuItemComp::paintRow (juce::Graphics& g, bool highlighted)
{
    const auto bounds = getLocalBounds().toFloat();
    auto colour = textColour;

    // The current choice keeps a quiet mark, so the menu opens showing where the value is.
    if (marker && ! highlighted)
    {
        g.setColour (activeBackgroundColour.withMultipliedAlpha (opacity));
        g.fillRoundedRectangle (bounds.reduced (0.5f), 0.1f * bounds.getHeight());
    }

    if (highlighted)
    {
        g.setColour (selectedBackgroundColour.withMultipliedAlpha (opacity));
        g.fillRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f),
                                0.1f * bounds.getHeight());
        colour = selectedTextColour;
    }

    g.setColour (colour.withMultipliedAlpha (opacity));
    g.setFont (font);
    const auto t = textArea.reduced (1);
    g.drawFittedText (text, t.getX(), t.getY(), juce::jmax (0, t.getWidth()), juce::jmax (0, t.getHeight()),
                      juce::Justification::centredLeft, 1);

    if (picture.isValid())
    {
        // Replaces the alpha left by the text colour, which would otherwise also fade the picture.
        g.setOpacity (opacity);
        g.drawImageAt (picture, pictureArea.getX(), pictureArea.getY());
    }
}
