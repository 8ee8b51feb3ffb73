#pragma once

// The page pictures of the artwork program: the edit pages' panels and captions, placed from
// the control catalogue. The tests draw them too, to check that every caption shows whole.

#include <JuceHeader.h>

#include <functional>
#include <vector>

class PX_HLControls;

namespace artworkPages
{
    /** The faces every picture is drawn with: the faces the plug-in carries. */
    void setFaces (juce::Typeface::Ptr plain, juce::Typeface::Ptr bold);
    juce::Font face (float height, bool bold = false);

    /** One text a page picture writes, with everything its drawing took: the picture draws
        it with Graphics::drawFittedText (text, area, justification, maximumLines,
        minimumHorizontalScale) in the font. */
    struct Caption
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<int> area;
        juce::Justification justification { juce::Justification::centred };
        int maximumLines = 1;
        float minimumHorizontalScale = 1.0f;
    };

    /** What a page picture wrote, and where the controls it was drawn for stand on it. */
    struct PageRecord
    {
        std::vector<Caption> captions;
        std::vector<juce::Rectangle<int>> controls;
    };

    struct PagePicture
    {
        juce::String name;
        /** Draws the page; what it writes goes into the record when one is given. */
        std::function<juce::Image (PageRecord*)> draw;
    };

    /** Every page picture the plug-in carries, by file name. */
    std::vector<PagePicture> pagePictures (const PX_HLControls& controls);
}
