/*
 * Turns the current theme and size into a menu, and a chosen item id back into a size, a theme or
 * a set of SysEx jobs. Nothing is kept between calls, so the item id is the sole link from a shown
 * menu to its effect. The id ranges do not overlap: performTransfer answers to 2 to 18,
 * windowSizeOfItem to 19 to 21 and colourThemeOfItem to 22 to 31. A transfer adds its jobs to the
 * dump manager first and starts them with one call at the end.
 */
#include "editor/window/PX_MoreMenu.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcProcessor.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_SysexDumpManager.h"

namespace
{
    constexpr int moreMenuBankSize = 128;

    juce::SparseSet<int> allRows (PX_ProgramManager& list)
    {
        juce::SparseSet<int> rows;
        const int n = list.getNumRows();
        // The range is half-open: 5 rows give 0 to 4. An empty list gives an empty set, which the
        // callers pass on unchecked.
        if (n > 0)
            rows.addRange ({ 0, n });
        return rows;
    }

    juce::SparseSet<int> bankRows (PX_ProgramManager& list, int bank)
    {
        // Clipped to the list, so a shorter list never yields rows past its end.
        juce::SparseSet<int> rows;
        // Bank 1 of a 200-row list is 128 to 256 cut to 0 to 200, which leaves rows 128 to 199;
        // bank 2 would start past the end and leaves nothing.
        const auto range = juce::Range<int> (bank * moreMenuBankSize, (bank + 1) * moreMenuBankSize)
                               .getIntersectionWith ({ 0, juce::jmax (0, list.getNumRows()) });
        if (! range.isEmpty())
            rows.addRange (range);
        return rows;
    }

    /** Theme ids of items 22 to 31, in menu order; each item's caption is its theme's name,
        so the menu and the stored theme number can never name different themes. */
    constexpr int themeOfItem[] = { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 };
}

bool PX_MoreMenu::themeNeedsFullSize (int colourThemeId)
{
    // Wider than themeRefusesSmallSizes: themes 8 and 9 can be picked in full size only, yet once
    // in force they leave the small sizes enabled.
    return colourThemeId >= 6 && colourThemeId <= 9;
}

bool PX_MoreMenu::themeRefusesSmallSizes (int colourThemeId)
{
    return colourThemeId == 6 || colourThemeId == 7;
}

int PX_MoreMenu::windowSizeOfItem (int itemId)
{
    // The subtraction relies on the three size ids being consecutive and in the order of the
    // window size ids: item 20 gives 20 - 19 = 1.
    return itemId >= sizeFull && itemId <= sizeSmallNoKeyboard ? itemId - sizeFull : -1;
}

int PX_MoreMenu::colourThemeOfItem (int itemId)
{
    // The range check comes before the table is indexed. Item 22 gives theme 1 and item 23 theme
    // 0; from item 24 on the theme is the id less 22.
    return itemId >= firstColourTheme && itemId <= lastColourTheme ? themeOfItem[itemId - firstColourTheme] : -1;
}

juce::PopupMenu PX_MoreMenu::create (juce::LookAndFeel& lookAndFeel, int colourThemeId, int windowSizeId)
{
    juce::PopupMenu main, sync, download, upload, sizing, themes;

    for (auto* m : { &main, &sync, &download, &upload, &sizing, &themes })
        m->setLookAndFeel (&lookAndFeel);

    sync.addItem (syncFromHardware, "Holvarin with synthesizer data");
    sync.addItem (syncToHardware, "Synthesizer with Holvarin data");

    // Bank 2 becomes item 6, "Single Bank C". The eight ids 4 to 11 end right before
    // uploadSingleBankA, so a ninth bank would collide with it.
    for (int bank = 0; bank < 8; ++bank)
        download.addItem (downloadSingleBankA + bank, "Single Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)));
    download.addItem (downloadAllSingles, "All Single patches");
    download.addItem (downloadAllMultis, "All Multi patches");
    download.addItem (downloadMultiArrangements, "All Multi patch arrangements");

    upload.addItem (uploadSingleBankA, "Single Bank A");
    upload.addItem (uploadSingleBankB, "Single Bank B");
    upload.addItem (uploadAllSingles, "All Single patches");
    upload.addItem (uploadAllMultis, "All Multi patches");

    const bool smallRefused = themeRefusesSmallSizes (colourThemeId);
    const juce::String notInTheme (" (not available in current color theme)");
    // The window's own size and theme carry a tick, so the menu shows what is in force.
    sizing.addItem (sizeFull, "Full Size", true, windowSizeId == 0);
    // A refused size stays in the menu, disabled and with the reason in its caption. The tick
    // depends on the size alone.
    sizing.addItem (sizeSmallWithKeyboard, juce::String ("Small Size with Keyboard") + (smallRefused ? notInTheme : juce::String()),
                    ! smallRefused, windowSizeId == 1);
    sizing.addItem (sizeSmallNoKeyboard, juce::String ("Small Size no Keyboard") + (smallRefused ? notInTheme : juce::String()),
                    ! smallRefused, windowSizeId == 2);

    // 31 - 22 = 9, so i runs from 0 to 9 and matches the ten entries of themeOfItem; the table and
    // the id range must change together.
    for (int i = 0; i <= lastColourTheme - firstColourTheme; ++i)
    {
        // In a small window theme 6 (i = 6, item 28) is disabled; a theme without a picture is
        // available in every size.
        const bool available = ! themeNeedsFullSize (themeOfItem[i]) || windowSizeId == 0;
        themes.addItem (firstColourTheme + i,
                        HL_LookAndFeel::getColourThemeName (themeOfItem[i]) + (available ? juce::String() : juce::String (" (only available in full size)")),
                        available, themeOfItem[i] == colourThemeId);
    }

    // addSubMenu takes the menu by value, so each sub menu must be filled and have its look and
    // feel before this point.
    main.addSubMenu ("Synchronization", sync);
    main.addSubMenu ("Download from hardware", download);
    main.addSubMenu ("Upload to hardware", upload);
    main.addSubMenu ("Sizing", sizing);
    main.addSubMenu ("Color Themes", themes);
    main.addItem (hotKeys, "Hotkeys");
    return main;
}

// True means that the id was a transfer, not that data has moved: the list may be empty, and the
// outcome of the start call is not passed on.
bool PX_MoreMenu::performTransfer (IfcProcessor& processor, int itemId)
{
    auto& dumps = processor.getSysexDumpManager();
    auto& singles = processor.getSingleProgramManager();
    auto& multis = processor.getMultiProgramManager();

    switch (itemId)
    {
        case syncFromHardware:
        {
            dumps.addProgramDownloadJobs (&singles, allRows (singles), false);
            dumps.addProgramDownloadJobs (&multis, allRows (multis), false);
            // One job for each Multi row, queued behind the downloads of both lists and started
            // with them by the single call below.
            for (int i = 0; i < multis.getNumRows(); ++i)
                dumps.addInitMultiFromSinglesJobs (&multis, i);
            dumps.startSyncSoftwareJobs (true);
            return true;
        }
        case syncToHardware:
            dumps.addProgramUploadJobs (&singles, allRows (singles), false);
            dumps.addProgramUploadJobs (&multis, allRows (multis), false);
            dumps.startProgramUploadJobs (true, fullUploadTitle);
            return true;

        case downloadAllSingles:
            dumps.addProgramDownloadJobs (&singles, allRows (singles), false);
            dumps.startProgramDownloadJobs (true, "Download all Single programs...");
            return true;

        case downloadAllMultis:
            dumps.addProgramDownloadJobs (&multis, allRows (multis), false);
            dumps.startProgramDownloadJobs (true, "Download all Multi programs...");
            return true;

        case downloadMultiArrangements:
        {
            // Taken once, so that the Multi programs and the Singles they link to are requested
            // for the same rows.
            const auto rows = allRows (multis);
            dumps.addProgramDownloadJobs (&multis, rows, false);
            dumps.addLinkedSinglesRequestJobs (&multis, rows);
            dumps.startInitMultiFromSinglesJobs (true);
            return true;
        }
        case uploadSingleBankA:
        case uploadSingleBankB:
            // The two upload ids are consecutive: 13 - 12 = 1 selects bank B, rows 128 to 255.
            dumps.addProgramUploadJobs (&singles, bankRows (singles, itemId - uploadSingleBankA), false);
            dumps.startProgramUploadJobs (true, "Upload Single program(s)...");
            return true;

        case uploadAllSingles:
            dumps.addProgramUploadJobs (&singles, allRows (singles), false);
            dumps.startProgramUploadJobs (true, "Upload Single program(s)...");
            return true;

        case uploadAllMultis:
            dumps.addProgramUploadJobs (&multis, allRows (multis), false);
            dumps.startProgramUploadJobs (true, "Upload Multi program(s)...");
            return true;

        default:
            break;
    }

    // The bank downloads have no case of their own and arrive here through default. Item 6 gives
    // bank 2, rows 256 to 383.
    if (itemId >= downloadSingleBankA && itemId < downloadSingleBankA + 8)
    {
        dumps.addProgramDownloadJobs (&singles, bankRows (singles, itemId - downloadSingleBankA), false);
        dumps.startProgramDownloadJobs (true, "Download Single programs...");
        return true;
    }

    return false;
}
