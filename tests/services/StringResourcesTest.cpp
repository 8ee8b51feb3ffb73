/*
 * Checks the program's fixed texts, which come in two kinds. Help texts are looked up by number on
 * an HL_StringResources object, and a number without a text gives text 0 instead of an error.
 * Templates are static strings in HL_StringResources and lumoHLStringDefs whose placeholder words
 * the caller swaps for values with replace(). The expected strings are spelled out in full, so
 * rewording a text means changing it here as well.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"

TEST (StringResources, HoldsIdsZeroToFourAndSevenToFiftyThree)
{
    HL_StringResources texts;

    for (int id = 0; id <= 53; ++id)
    {
        SCOPED_TRACE (id);
        // Leaves out just 5 and 6 within the range of the loop.
        const bool held = id <= 4 || id >= 7;
        // Compares addresses, not contents: an id without a text returns a reference to text 0
        // itself. Id 5 therefore has the same address as id 0 and counts as not held. Id 0 would
        // fail that comparison against itself, so it is let through by name.
        EXPECT_EQ (&texts.getIndexedText (id) != &texts.getIndexedText (0) || id == 0, held);
        // Holds for 5 and 6 as well, because they give text 0.
        EXPECT_TRUE (texts.getIndexedText (id).isNotEmpty());
    }
}

TEST (StringResources, UnknownIdsGiveTextZero)
{
    HL_StringResources texts;
    // The two gaps, one below the range, the first past its end and one far beyond: none may read
    // outside the stored texts.
    for (int id : { 5, 6, -1, 54, 1000 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (texts.getIndexedText (id), juce::String ("Move the Mouse a bit over a control to read its help text here if available..."));
    }
}

TEST (StringResources, QuotedTextsStandAsGiven)
{
    HL_StringResources texts;
    // Two ids carry the same wording, so a change to one must be made to the other.
    EXPECT_EQ (texts.getIndexedText (27), texts.getIndexedText (28));
    // One carriage return parts the lines here, while the SysEx text below has two, which gives a
    // blank line.
    EXPECT_EQ (texts.getIndexedText (30), juce::String ("Loading MIDI files...\rPlease select a Singleprogram as target first!"));
    EXPECT_EQ (texts.getIndexedText (29), juce::String ("Loading SysEx files...\r\rPlease select a Singleprogram as target first!"));
    EXPECT_TRUE (texts.getIndexedText (44).startsWith ("You are trying to change a parameter of a Multipart that shares\rits Midichannel"));
    EXPECT_TRUE (texts.getIndexedText (44).endsWith ("NOTE: Your action will be cancelled!\r\r"));
    EXPECT_TRUE (texts.getIndexedText (1).startsWith ("SINGLEPROGRAM MANAGER: Here you manage your Single sound patches."));
    EXPECT_TRUE (texts.getIndexedText (1).contains ("[M] = patch only used in 1 Multiprogram "));
    EXPECT_FALSE (texts.getIndexedText (44).contains ("\n"));
}

TEST (StringResources, TemplatesReplaceByPlainSubstitution)
{
    // replace() swaps every match and respects case. The steps run in turn, so a later one also
    // searches what an earlier one put in.
    const auto text = HL_StringResources::gMultiPartNameChange.replace ("#", "5").replace ("NEWNAME", "Pad");
    EXPECT_EQ (text, juce::String ("Name changed Part5 to 'Pad'"));
    // Two names for equal texts; the comparison is by content.
    EXPECT_EQ (lumoHLStringDefs::gSaveSession, lumoHLStringDefs::gSaveSettings);
    EXPECT_EQ (lumoHLStringDefs::gDefaultProgramComment, juce::String ("No Comment"));
    EXPECT_EQ (HL_StringResources::gEndOfList, juce::String ("End of List"));
}

TEST (StringResources, HelpTextsOpenWithTheirQuotedWordsAndCarryTheirLegends)
{
    HL_StringResources texts;
    struct Case
    {
        int id;
        const char* opening;
        // A phrase expected somewhere in the text. contains() does not check where it stands, so
        // moving it within the text still passes.
        const char* alsoHolds;
    };
    const Case cases[] = {
        // clang-format off
        { 2,  "MULTIPROGRAM MANAGER: Here you can manage your Multi sound patches.", "Patch name font in italic = some of its Multiparts contain broken links" },
        { 3,  "MULTIPART MANAGER: Here you can manage your Multipart patches.", "does not match its linked Single patch in the Singleprogram manager." },
        { 7,  "CLIPBOARD: This is a temporal storage for sound patches.", "'Paste'" },
        { 8,  "FILEBROWSER: Browse any available volume for files or rename or delete files and folders (popup menu).", "SAVING FILES:" },
        { 9,  "SESSION FILES - contain all sound programs, bookmarks, program comments and MIDI input splitter settings for Multiparts.", "double-click" },
        // clang-format on
        { 12, "BLOCK FILES - contain just a block of parameter of a sound patch e.g Filter or OSCs.", "(.chs) only into the active Multipart" },
        { 13, "COLLECTION FILES - can contain many Single sound patches including their comments and bookmarks.", "lowest selected" },
        { 36, "EDIT PAGE: Holvarin uses Edit Pages", "block files" },
        { 37, "CONTROL: Holvarin has tree different control types to edit parameter - buttons, menus or knobs.", "double-click" },
        { 38, "CHANNEL STRIP: A channel strip contains all meta parameter of a Multipart", "*.chs" },
        { 40, "FAVOURITE FILE PATHS: Jump to your favourite file locations on disk.", "'Save Favourite Path'" },
        { 45, "COMPARE REFERENCE: Drop any Single patch", "double-click" },
        { 48, "This is the Midichannel of the Multipart, changeable in the Multi edit page.", "lowest part" },
        { 53, "DEPENDENCY CHECK: This icon belongs to the background dependency check", "[...] = patch is used in many Multi sounds" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& text = texts.getIndexedText (c.id);
        EXPECT_TRUE (text.startsWith (c.opening));
        EXPECT_TRUE (text.contains (c.alsoHolds));
        // Guards against a line feed slipping into a help text, for instance when one is edited.
        EXPECT_FALSE (text.containsChar ('\n')) << "a line break is one carriage return";
    }
}

TEST (StringResources, TemplatesFillTheirPlaceholders)
{
    struct Case
    {
        // Filled while the table is being built, so the loop only has to compare.
        juce::String filled;
        const char* expected;
    };
    // None of the values contains a placeholder that a later step looks for, so the order of the
    // steps cannot disturb them. Case matters too: replacing "VA" with "64" leaves the word
    // "Value" whole, and "Singleprogram" is not touched by the steps for "NUMBER" and "NAME".
    const Case cases[] = {
        { HL_StringResources::gInfoControlSingleName.replace ("NO", "A012").replace ("NAME", "Warm Pad"), "Singleprogram: A012 Warm Pad" },
        { HL_StringResources::gPartCopyToMultipart.replace ("PARTTYPE", "Filter").replace ("SOURCENAME", "Bass").replace ("#", "3"),
          "Filter copied from 'Bass' to Part 3" },
        { HL_StringResources::gMultipartPartLoad.replace ("FILENAME", "a.sng").replace ("#", "16"), "File 'a.sng' loaded to Part16" },
        { lumoHLStringDefs::gControllerMessage.replace ("CC", "74").replace ("MC", "1").replace ("VA", "64"),
          "Control Message: 74 | Channel: 1 | Value: 64" },
        { lumoHLStringDefs::gThreadSendJobProgress.replace ("PROGRAMTYPE", "Singleprogram").replace ("NUMBER", "A005").replace ("NAME", "Pad"),
          "Uploading Singleprogram A005 'Pad'" },
        { lumoHLStringDefs::gLongSysEx.replace ("NUMBYTES", "524"), "Long SysEx Dump (524 Bytes)..." },
        { lumoHLStringDefs::gMidiDeviceOpeningError.replace ("DEVNAME", "USB MIDI"), "Device 'USB MIDI' might be in use!" },
        { lumoHLStringDefs::gSaveFile.replace ("TYPE", "Single"), "Save selection as 'Single' files to disk?" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (c.filled, juce::String (c.expected));
    }
}
