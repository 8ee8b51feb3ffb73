#pragma once

#include <JuceHeader.h>

class IfcProcessor;

/** The contents of the window's "More..." menu: whole-memory transfers between the plug-in
    and the synthesizer, the window size, the colour theme and the hot-key editor. The
    menu is built anew at every click from the current theme and size; the window shows it
    asynchronously and hands the chosen item id to its handler. This class builds the menu,
    names what each id stands for, and queues the transfers, which the SysEx dump manager
    confirms, runs and reports. Message thread only. */
class PX_MoreMenu
{
public:
    enum ItemId
    {
        syncFromHardware = 2,       // the plug-in takes the synthesizer's data
        syncToHardware = 3,         // the synthesizer takes the plug-in's data
        downloadSingleBankA = 4,    // 4 to 11: banks A to H
        uploadSingleBankA = 12,
        uploadSingleBankB = 13,
        downloadAllSingles = 14,
        downloadAllMultis = 15,
        uploadAllSingles = 16,
        uploadAllMultis = 17,
        downloadMultiArrangements = 18,
        sizeFull = 19,
        sizeSmallWithKeyboard = 20,
        sizeSmallNoKeyboard = 21,
        firstColourTheme = 22,      // 22 to 31
        lastColourTheme = 31,
        hotKeys = 32
    };

    /** The six menus with the look and feel; what is offered depends on the colour theme
        id and the window size id (the picture themes need the full size, themes 6 and 7
        refuse the small sizes). */
    static juce::PopupMenu create (juce::LookAndFeel& lookAndFeel, int colourThemeId, int windowSizeId);

    /** Queues and starts the transfer of a transfer item (2 to 18) and gives true; any
        other id gives false and does nothing. */
    static bool performTransfer (IfcProcessor& processor, int itemId);

    /** The window size id of items 19 to 21, else -1. */
    static int windowSizeOfItem (int itemId);
    /** The colour theme id of items 22 to 31, else -1. */
    static int colourThemeOfItem (int itemId);
    /** Whether the theme shows a picture and so needs the full-size window. */
    static bool themeNeedsFullSize (int colourThemeId);
    /** Whether the small window sizes are refused in that theme. */
    static bool themeRefusesSmallSizes (int colourThemeId);

    /** The title of the full upload's question. */
    static constexpr const char* fullUploadTitle = "Upload all Single and Multi programs...";
};
