#pragma once

#include <JuceHeader.h>
#include <array>
#include <mutex>

#include "core/interfaces/IfcTheme.h"
#include "core/types/PX_SharedIds.h"
#include "resources/HL_CarriedFace.h"

class PX_Slider;
class PX_ControlSubLabel;
class HL_ComposedImageCache;

/** The one look and feel of the plug-in window: the image table of the program's
    pictures, the file-browser icons, the fonts and the ten colour themes over the
    program's own colour ids (0 to 41, kept in the framework's colour table beside its
    own ids).

    Built by the application manager on the processor's construction thread before any
    window exists; afterwards read and changed on the message thread only. */
class HL_LookAndFeel : public juce::LookAndFeel_V2,
                       public IfcTheme,
                       private juce::AsyncUpdater
{
public:
    static constexpr int numImages = 40;
    static constexpr int emptyImageIndex = 34;
    static constexpr int numColourThemes = 10;

    HL_LookAndFeel();
    ~HL_LookAndFeel() override;

    /** The picture at the index; the null image outside the table. A picture is decoded
        the first time it is asked for, so an instance that is only scanned by its host
        decodes nothing. */
    const juce::Image& findImage (int index) const;

    /** The picture at the index drawn at width x height: the copy the artwork program drew
        at that size when there is one, else the picture rescaled now (medium quality), which
        gives the same pixels; the picture itself at its own size. Not kept: the callers
        keep what they draw. The null image outside the table. */
    juce::Image findImageAtSize (int index, int width, int height) const;

    /** The program's face at the default height; bold for ids 1, 4 and 5. The face is
        carried inside the plug-in (a libre sans-serif of Verdana's proportions), so the
        window looks the same on every machine. */
    juce::Font getFont (int fontId) const override;

    /** Writes every colour of theme 0..9 and its background index; any theme then copies
        four of its colours to the popup-menu ids. Another number changes nothing. */
    void setColourTheme (int themeId);

    static juce::String getColourThemeName (int themeId);

    /** A colour of the current theme, by the program's own colour id. */
    juce::Colour findColour (ThemeColourId id) const noexcept override { return juce::LookAndFeel::findColour (themeColours::toInt (id)); }
    using juce::LookAndFeel::findColour;

    /** Window and page pictures composed by one window and reused by the next. */
    HL_ComposedImageCache& getComposedImageCache() const noexcept { return *composedImages; }


    //==============================================================================
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /** A menu's window repaints what it covered in the windows below as it goes. */
    void preparePopupMenuWindow (juce::Component& menuWindow) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    /** A cursor that blinks only in the focused field. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    /** Draws the compare tag at the bottom of a control of that height; gives its rectangle. */
    juce::Rectangle<int> drawReferenceValue (juce::Graphics&, int height, const juce::String& text);
    void drawSliderReferenceValue (PX_Slider&, juce::Graphics&, juce::Component&);
    void drawSliderSubLabel (PX_Slider&, PX_ControlSubLabel&, juce::Graphics&);
    void drawJuceLabel (juce::Graphics&, juce::Label&);
    void drawFileListRow (juce::Graphics&, int width, int height, const juce::File& file, bool isFolder,
                          bool isSelected, int row);
    using juce::LookAndFeel_V2::drawProgressBar;
    void drawProgressBar (juce::Graphics&, const juce::Path& path, juce::Colour colour, int, int);

    /** Hands out the program's own face wherever a font of its name, of "Verdana" or of
        the framework's default sans-serif is asked for. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** Opacity of disabled knobs, value fields and labels. */
    float disabledOpacity = 0.3f;
    /** Image index of the window background: 36 for themes 0 to 6, then 37, 38, 39. */
    int windowBackgroundIndex = 36;

    /** Tells every open view that uses this look and feel to take the current colours:
        runs after the message loop's current work, so views built while a theme change
        was under way are reached as well. setColourTheme calls it. */
    void handleAsyncUpdate() override;

private:
    /** The program's two faces, shared by every look and feel alive and freed with the last
        one, so no face outlives the framework; made on first use. */
    juce::SharedResourcePointer<HL_ProgramFaces> faces;
    juce::Typeface::Ptr programTypeface (bool bold) const;

    mutable std::mutex imageLock;
    mutable std::array<juce::Image, numImages> images;
    mutable std::array<bool, numImages> decoded {};
    juce::Path folderIcon;
    juce::Path fileIcon;
    std::unique_ptr<HL_ComposedImageCache> composedImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_LookAndFeel)
};
