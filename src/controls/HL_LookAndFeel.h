#pragma once

#include <JuceHeader.h>

/** The one look and feel of the plug-in window: the image table of the program's
    pictures, the file-browser icons, the fonts and the ten colour themes over the
    program's own colour ids (0 to 41, kept in the framework's colour table beside its
    own ids).

    Built by the application manager on the processor's construction thread before any
    window exists; afterwards read and changed on the message thread only. */
class HL_LookAndFeel : public juce::LookAndFeel_V2
{
public:
    static constexpr int numImages = 40;
    static constexpr int emptyImageIndex = 34;
    static constexpr int numColourThemes = 10;

    HL_LookAndFeel();
    ~HL_LookAndFeel() override;

    /** The picture at the index; the null image outside the table. */
    const juce::Image& findImage (int index) const;

    /** "Verdana" at the default height; bold for ids 1, 4 and 5. */
    juce::Font getFont (int fontId) const;

    /** Writes every colour of theme 0..9 and its background index; any theme then copies
        four of its colours to the popup-menu ids. Another number changes nothing. */
    void setColourTheme (int themeId);

    static juce::String getColourThemeName (int themeId);

    const juce::Path& getFolderIcon() const noexcept { return folderIcon; }
    const juce::Path& getFileIcon() const noexcept { return fileIcon; }

    /** Opacity of disabled knobs, value fields and labels. */
    float disabledOpacity = 0.3f;
    /** Image index of the window background: 36 for themes 0 to 6, then 37, 38, 39. */
    int windowBackgroundIndex = 36;

private:
    juce::Array<juce::Image> images;
    juce::Path folderIcon;
    juce::Path fileIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_LookAndFeel)
};
