// The editor-state block: its byte layout, its defaults, damaged blocks, and the settings
// surviving from one window opening to the next through the settings file on disk.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/programs/PX_SettingsState.h"
#include "core/utils/PX_XmlReader.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "librarian/files/PX_FileManager.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "services/hotkeys/HotKey.h"
#include "services/hotkeys/HotKeyManager.h"
#include "support/FolderListing.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"
#include "support/WindowInput.h"

namespace
{
    using StateBlock = PX_EditorStateBlock;


    // The path an empty or refused favourite falls back to. It is asked for at each call, so the
    // expected value follows the directory the test runs in.
    juce::String cwd() { return juce::File::getCurrentWorkingDirectory().getFullPathName(); }

    /** A block as the window writes it: the element's binary form, then the records. */
    juce::MemoryBlock makeBlock (const juce::XmlElement& e, const juce::MemoryBlock& records)
    {
        juce::MemoryBlock block;
        // Must come first: it replaces the block's contents with the 8-byte header, the text and a
        // zero byte, and the records are then added behind them.
        juce::AudioProcessor::copyXmlToBinary (e, block);
        StateBlock::appendHotKeyRecords (block, records);
        return block;
    }

    juce::MemoryBlock makeRecords (int count)
    {
        // Zero-filled, with the record's index in its last byte. For three records of 151 bytes
        // the indices sit at 150, 301 and 452, so an extraction that starts one byte off or swaps
        // records no longer compares equal.
        juce::MemoryBlock records ((size_t) (count * StateBlock::hotKeyRecordSize), true);

        for (int i = 0; i < count; ++i)
            records[(size_t) (i * StateBlock::hotKeyRecordSize + StateBlock::hotKeyRecordSize - 1)] = (char) i;

        return records;
    }

    using testHelpers::int32At;

    void setLengthField (juce::MemoryBlock& b, juce::int32 value)
    {
        // The length is stored little-endian in bytes 4 to 7, after the marker. Overwriting just
        // these bytes leaves the text as it was, so the field and the real length disagree.
        auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
        b.copyFrom (&v, 4, 4);
    }
}

TEST (EditorStateBlock, LayoutIsMagicLengthTextZeroThenRecords)
{
    StateBlock::Values v;
    v.favourites[2] = "/tmp/two";
    const auto records = makeRecords (3);
    // The element carries the records' size as an attribute, so the size has to be known before
    // the element is turned into text.
    const auto e = StateBlock::createElement (v, (int) records.getSize());
    const auto block = makeBlock (*e, records);

    // Nine bytes is the size of a block with empty text: four for the marker, four for the length
    // and one for the closing zero.
    ASSERT_GE (block.getSize(), 9u);
    EXPECT_EQ ((juce::uint32) int32At (block, 0), PX_XmlReader::binaryXmlMarker);
    // The length counts the text without its closing zero. If n is 1000, the zero sits at 1008,
    // the three records start at 1009 and the block ends at 1009 + 453 = 1462.
    const auto n = int32At (block, 4);
    EXPECT_EQ (block.getSize(), (size_t) (9 + n) + records.getSize());
    EXPECT_EQ (block[(size_t) (8 + n)], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, n);
    EXPECT_TRUE (text.contains ("<HL_PLUGIN_EDITORSETTINGS "));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("favDir_2=\"/tmp/two\""));
    // An empty favourite is written as the working directory's path.
    EXPECT_TRUE (text.contains ("favDir_0=\"" + cwd() + "\""));
    EXPECT_TRUE (text.contains ("hotKeysRawDataSize=\"453\""));

    juce::MemoryBlock back;
    // The size passed in is the one the attribute states, 3 * 151 = 453; what comes back has to
    // equal the original records byte for byte.
    ASSERT_TRUE (StateBlock::extractHotKeyRecords (block, 453, back));
    EXPECT_EQ (back, records);
}

TEST (EditorStateBlock, ElementRoundTripAndMissingAttributes)
{
    StateBlock::Values v;
    v.favourites[9] = "/x/nine";
    v.activeFavourite = 7;
    v.fileBrowserLinked = false;
    v.editPagesLinked = false;
    v.reverseScrolling = true;
    v.sliderDragStyle = 1;
    // Both ends of the range, -7 and 7, with different values between them, so two heights stored
    // under each other's attribute would show up.
    v.rowHeights = { -7, 1, 2, 3, 4, 7 };

    StateBlock::Values back;
    // Starts at a value that no stored size gives, so the 151 below must come from the element.
    int r = -1;
    ASSERT_TRUE (StateBlock::readElement (StateBlock::createElement (v, 151).get(), back, r));
    EXPECT_EQ (back.favourites[9], "/x/nine");
    // Never set, so it was written as the working directory and comes back as that path, not as an
    // empty string.
    EXPECT_EQ (back.favourites[0], cwd());
    EXPECT_EQ (back.activeFavourite, 7);
    EXPECT_FALSE (back.fileBrowserLinked);
    EXPECT_FALSE (back.editPagesLinked);
    EXPECT_TRUE (back.reverseScrolling);
    EXPECT_EQ (back.sliderDragStyle, 1);
    EXPECT_EQ (back.rowHeights, v.rowHeights);
    EXPECT_EQ (r, 151);

    // An element without attributes: each takes its default; the drag style is 3 here,
    // not the 0 that the defaults of an unreadable block give.
    juce::XmlElement bare (StateBlock::tagName);
    // The values from the first read are still in place here, for example active favourite 7 and
    // unlinked browser. A missing attribute therefore has to overwrite its field, not leave it
    // alone, and the record size goes from 151 to 0.
    ASSERT_TRUE (StateBlock::readElement (&bare, back, r));
    EXPECT_EQ (back.sliderDragStyle, 3);
    EXPECT_TRUE (back.fileBrowserLinked);
    EXPECT_EQ (back.favourites[4], cwd());
    EXPECT_EQ (r, 0);
    EXPECT_EQ (StateBlock::defaults().sliderDragStyle, 0);

    juce::XmlElement other ("SOMETHING_ELSE");
    // A wrong tag and a null pointer are both reported by the return value, which is how a caller
    // can tell them from an element with missing attributes.
    EXPECT_FALSE (StateBlock::readElement (&other, back, r));
    EXPECT_FALSE (StateBlock::readElement (nullptr, back, r));
}

// Favourite paths the block cannot carry: a code point beyond U+10FFFF (what a folder named
// with the bytes F4 90 80 80 gives) would be written as a reference the reader refuses, and
// the whole block would be lost. Written, each takes the default; the block loads again whole.
TEST (EditorStateBlock, FavouritesTheBlockCannotCarryAreWrittenAsTheDefault)
{
    // Puts the character between ordinary text, so the path is refused or kept for that one
    // character alone.
    const auto beyond = [] (juce::juce_wchar c) { return "/home/me/Gig " + juce::String::charToString (c) + " set"; };
    struct Case
    {
        const char* name;
        juce::String path;
        bool storable;
    };
    // Pairs around the two limits. U+10FFFF is the last code point and passes while U+110000 does
    // not; a surrogate is no character by itself. For the length, the slash plus 4,095 letters
    // makes 4,096 and passes, and one letter more is refused.
    const Case cases[] = {
        { "U+110000", beyond (0x110000), false },
        { "U+1FFFFF", beyond (0x1fffff), false },
        { "a surrogate", beyond (0xd800), false },
        { "U+10FFFF", beyond (0x10ffff), true },
        { "4,096 characters", "/" + juce::String::repeatedString ("x", StateBlock::maxPathLength - 1), true },
        { "4,097 characters", "/" + juce::String::repeatedString ("x", StateBlock::maxPathLength), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (StateBlock::isStorablePath (c.path), c.storable);

        StateBlock::Values v;
        v.favourites[4] = c.path;
        // This favourite and the drag style are witnesses: they must come back unchanged even when
        // favourite 4 is dropped.
        v.favourites[5] = "/x/five";
        v.sliderDragStyle = 2;
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*StateBlock::createElement (v, 0), block);

        // Goes through the bytes and the parser, not from element to element, because a character
        // the reader refuses does its damage at parsing, where it costs the whole block.
        const auto element = PX_XmlReader::parseBinaryXml (block.getData(), block.getSize());
        ASSERT_NE (element, nullptr) << "the block is refused";
        StateBlock::Values back;
        int r = -1;
        ASSERT_TRUE (StateBlock::readElement (element.get(), back, r));
        EXPECT_EQ (back.favourites[4], c.storable ? c.path : cwd());
        EXPECT_EQ (back.favourites[5], "/x/five");
        EXPECT_EQ (back.sliderDragStyle, 2);

        // Read from an element, such a path takes the default too, so what loads saves alike.
        juce::XmlElement e (StateBlock::tagName);
        e.setAttribute ("favDir_4", c.path);
        ASSERT_TRUE (StateBlock::readElement (&e, back, r));
        EXPECT_EQ (back.favourites[4], c.storable ? c.path : cwd());
    }

    // A working directory of such a name: the entries it stands for are written empty.
    const auto folder = juce::File::createTempFile ("cwd");
    // The four bytes carry the bits 100, 010000, 000000 and 000000, which make 0x110000, one above
    // the last code point.
    const auto inside = folder.getChildFile (juce::String::fromUTF8 ("Gig \xf4\x90\x80\x80 set"));
    ASSERT_TRUE (inside.createDirectory());
    // The working directory belongs to the whole process, so the old one is kept to be put back
    // for the tests that follow.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (inside.setAsCurrentWorkingDirectory());
    StateBlock::Values v;
    v.favourites[2] = "/x/two";
    juce::MemoryBlock block;
    // Written while the odd directory is current, because an empty favourite is replaced by the
    // working directory's path at this moment.
    juce::AudioProcessor::copyXmlToBinary (*StateBlock::createElement (v, 0), block);
    // Goes back before the folder is deleted and before the checks, so that a failing ASSERT can't
    // leave the process in a directory that no longer exists.
    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();

    const auto element = PX_XmlReader::parseBinaryXml (block.getData(), block.getSize());
    ASSERT_NE (element, nullptr) << "the block is refused";
    // The fallback text tells an attribute that is present but empty from one that was left out.
    EXPECT_EQ (element->getStringAttribute ("favDir_0", "missing"), juce::String());
    EXPECT_EQ (element->getStringAttribute ("favDir_2"), "/x/two");
}

TEST (EditorStateBlock, OutOfRangeNumbersAreKeptInRange)
{
    struct Case
    {
        const char* attribute;
        int stored;
        int expected;
    };
    // The three kinds of number are handled differently. A favourite outside 0 to 9 becomes 0. A
    // drag style outside its range becomes 3, the value of a missing attribute, and not the
    // nearest valid one: -2 gives 3, not 0. A row height is cut to the nearest limit, so 99 gives
    // 7 and -99 gives -7.
    const Case cases[] = {
        { "lastActiveFavoriteId", 10, 0 },
        { "lastActiveFavoriteId", -1, 0 },
        { "lastActiveFavoriteId", 9, 9 },
        { "sliderDragStyle", 4, 3 },
        { "sliderDragStyle", -2, 3 },
        { "sliderDragStyle", 2, 2 },
        { "fileManRowHeight", 99, 7 },
        { "fileManRowHeight", -99, -7 },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement e (StateBlock::tagName);
        e.setAttribute (c.attribute, c.stored);
        StateBlock::Values v;
        int r = 0;
        ASSERT_TRUE (StateBlock::readElement (&e, v, r));
        // Picks the field to compare by the attribute's name. The last branch takes whatever name
        // is left as the file list's height, so a case with a new attribute needs a branch of its
        // own here.
        const int got = juce::String (c.attribute) == "lastActiveFavoriteId" ? v.activeFavourite
                        : juce::String (c.attribute) == "sliderDragStyle"    ? v.sliderDragStyle
                                                                             : v.rowHeights[StateBlock::fileList];
        EXPECT_EQ (got, c.expected) << c.attribute << " " << c.stored;
    }
}

TEST (EditorStateBlock, RecordsOutsideTheBlockAreNeverRead)
{
    juce::XmlElement e (StateBlock::tagName);
    const auto good = makeBlock (e, makeRecords (2));
    const int r = 2 * StateBlock::hotKeyRecordSize;
    juce::MemoryBlock records;

    // The valid call comes first for two reasons: it shows that the block the cases damage is
    // good, and it leaves 302 bytes in the output. The later check for size 0 thus proves that a
    // refused call empties it.
    ASSERT_TRUE (StateBlock::extractHotKeyRecords (good, r, records));

    struct Case
    {
        const char* what;
        int size;
        bool patchLength;
        juce::int32 lengthField;
        size_t truncateTo;
    };
    // With patchLength false the length field is left as written, and a truncateTo of 0 means the
    // block is not cut. Here r is 302: 301 is not a multiple of 151, and 453 is three whole
    // records where the block has two. The length 0x7fffffff is the largest signed 32-bit number,
    // so adding the nine bytes around the text to it would overflow an int.
    const Case cases[] = {
        { "size zero", 0, false, 0, 0 },
        { "negative size", -151, false, 0, 0 },
        { "not whole records", r - 1, false, 0, 0 },
        { "more records than the block holds", r + StateBlock::hotKeyRecordSize, false, 0, 0 },
        { "block cut inside the records", r, false, 0, good.getSize() - 10 },
        { "length field negative", r, true, -5, 0 },
        { "length field zero", r, true, 0, 0 },
        { "length field past the end", r, true, 0x7fffffff, 0 },
        { "block shorter than the header", r, false, 0, 5 },
    };

    for (const auto& c : cases)
    {
        // A fresh copy, so the damage of one case doesn't reach the next.
        auto block = good;

        if (c.patchLength)
            setLengthField (block, c.lengthField);

        if (c.truncateTo != 0)
            block.setSize (c.truncateTo);

        EXPECT_FALSE (StateBlock::extractHotKeyRecords (block, c.size, records)) << c.what;
        EXPECT_EQ (records.getSize(), 0u) << c.what;
    }
}

//==============================================================================
class EditorStateLoadTest : public ::testing::Test
{
protected:
    // Owns the processor and its folder. createProcessor destroys the old instance, which writes
    // the settings file, and makes a new one that reads it.
    ProcessorHarness harness;
    // The favourite paths that load fills and save writes. Empty until a test fills it.
    juce::StringArray favourites;

    // Asked for at each call instead of being kept, because a reference taken before
    // createProcessor would belong to the destroyed instance.
    PX_SettingsState& settings() { return harness.processor().getSettings(); }
};

TEST_F (EditorStateLoadTest, SettingsPersistAcrossTwoOpeningsThroughTheSettingsFile)
{
    // First opening: nothing stored, so the defaults apply.
    StateBlock::load (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
    EXPECT_EQ (favourites[5], cwd());
    // With no block at all the drag style is 0; an existing element that lacks the attribute would
    // give 3.
    EXPECT_EQ (settings().getSliderDragStyle(), 0);

    // The user changes things while the window is open; closing saves the block.
    favourites.set (3, harness.folder().getFullPathName());
    // An emptied favourite is stored as the working directory, which is what index 6 shows after
    // reopening.
    favourites.set (6, {});
    harness.manager().setActiveFavouriteFolderId (3);
    settings().setFileBrowserLinked (false);
    settings().reverseControlScrolling (true);
    settings().setSliderDragStyle (2);
    settings().setSingleManagerRowHeight (4);
    settings().setFileManagerRowHeight (-3);
    StateBlock::save (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
    // More than the nine bytes around the text, so an element was really written.
    EXPECT_GT (harness.processor().getLocalSettings().getSize(), 9u);

    // A new instance reads the settings file written when the old one was destroyed.
    harness.createProcessor();
    EXPECT_GT (harness.processor().getLocalSettings().getSize(), 9u);
    // A new, empty list, so the paths checked below can't be left over from the first opening.
    juce::StringArray reopened;
    StateBlock::load (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), reopened);

    EXPECT_EQ (reopened[3], harness.folder().getFullPathName());
    EXPECT_EQ (reopened[6], cwd());
    EXPECT_EQ (harness.manager().getActiveFavouriteFolderId(), 3);
    EXPECT_FALSE (settings().getFileBrowserLinked());
    // Not touched by the changes above: a setting at its default has to survive next to the ones
    // that were changed.
    EXPECT_TRUE (settings().getEditPagesLinked());
    EXPECT_TRUE (settings().isControlScrollingReversed());
    EXPECT_EQ (settings().getSliderDragStyle(), 2);
    EXPECT_EQ (settings().getSingleManagerRowHeight(), 4);
    EXPECT_EQ (settings().getFileManagerRowHeight(), -3);
}

TEST_F (EditorStateLoadTest, UnreadableBlocksGiveDefaultsButKeepThemeAndWindowSize)
{
    juce::XmlElement other ("NOT_EDITOR_SETTINGS");
    // The stray element and the settings record both hold 2, so the 0 expected below shows that
    // the element was not read and that the old value was replaced.
    other.setAttribute ("sliderDragStyle", 2);
    juce::MemoryBlock otherTag;
    juce::AudioProcessor::copyXmlToBinary (other, otherTag);

    juce::MemoryBlock wrongMagic = otherTag;
    // Same bytes except for the first one of the marker, so this block is refused before its text
    // matters.
    wrongMagic[0] = 0;

    for (const auto* block : { &otherTag, &wrongMagic })
    {
        // What the host state applied before the window opened.
        settings().setColorThemeId (5);
        settings().setAppSizeId (1);
        settings().setSliderDragStyle (2);
        settings().setUndoManagerRowHeight (6);
        // Two stale entries: the load has to replace them and bring the list to ten, as the check
        // of index 9 shows.
        favourites = juce::StringArray ("/somewhere", "/else");

        harness.processor().getLocalSettings() = *block;
        StateBlock::load (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);

        EXPECT_EQ (favourites[0], cwd());
        EXPECT_EQ (favourites[9], cwd());
        EXPECT_EQ (settings().getSliderDragStyle(), 0);
        EXPECT_EQ (settings().getUndoManagerRowHeight(), 0);
        EXPECT_TRUE (settings().getFileBrowserLinked());
        // The theme and the window size survive the fallback to defaults, so what the host applied
        // earlier still counts after a damaged block.
        EXPECT_EQ (settings().getColorThemeId(), 5);
        EXPECT_EQ (settings().getAppSizeId(), 1);
    }
}

TEST_F (EditorStateLoadTest, HotKeysTravelAsRecordsBehindTheElement)
{
    auto& hotKeys = harness.processor().getHotKeyManager();

    // Saving while the manager holds none writes the default table, not zero records.
    ASSERT_EQ (hotKeys.getNumHotKeys(), 0);
    StateBlock::save (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
    const auto& block = harness.processor().getLocalSettings();
    ASSERT_GT (block.getSize(), 9u);
    // The manager's 74 keys take 151 bytes each, 11,174 in total, behind the nine bytes around the
    // text.
    EXPECT_EQ (block.getSize(), (size_t) (9 + int32At (block, 4) + 151 * 74));

    // An edited key survives a save and a new instance, records in their stored order.
    hotKeys.getHotKeys()[60].setKeyPress ("ctrl + shift + Q");
    StateBlock::save (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
    harness.createProcessor();
    StateBlock::load (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
    // The earlier reference belonged to the instance that createProcessor destroyed, so the
    // manager is fetched anew.
    auto& restored = harness.processor().getHotKeyManager();
    ASSERT_EQ (restored.getNumHotKeys(), 74);
    EXPECT_EQ (restored.getHotKeys()[60].getKeyPress(), "ctrl + shift + Q");
    EXPECT_EQ (restored.getHotKeys()[60].getId(), 60);
    EXPECT_EQ (restored.getHotKeys()[73].getId(), 73);

    // A block that says it carries no records, or more than it holds, leaves them as they are.
    juce::XmlElement e (StateBlock::tagName);
    // Size 0 says there are no records although three follow; 151 * 80 claims 12,080 bytes where
    // 453 are present. Neither may touch the 74 keys, nor the edited one among them.
    for (int size : { 0, 151 * 80 })
    {
        e.setAttribute ("hotKeysRawDataSize", size);
        harness.processor().getLocalSettings() = makeBlock (e, makeRecords (3));
        StateBlock::load (harness.processor(), harness.manager(), harness.processor().getHotKeyManager(), favourites);
        ASSERT_EQ (restored.getNumHotKeys(), 74) << size;
        EXPECT_EQ (restored.getHotKeys()[60].getKeyPress(), "ctrl + shift + Q") << size;
    }
}

TEST_F (EditorStateLoadTest, AHostileBlockOpensTheWindowOnItsDefaultsAndKeepsTheHotKeys)
{
    auto& hotKeys = harness.processor().getHotKeyManager();
    hotKeys.createHotKeys();
    // Makes the table differ from the default one, so keys that were kept can be told from keys
    // that were created again.
    hotKeys.getHotKeys()[5].setKeyPress ("ctrl + K");

    // Element texts the XML reader cannot take safely, each followed by three records
    // that the element claims as hot keys.
    const auto withText = [] (const juce::MemoryBlock& text) {
        juce::MemoryBlock block;
        const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian (PX_XmlReader::binaryXmlMarker),
                                        juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getSize()) };
        block.append (header, sizeof (header));
        block.append (text.getData(), text.getSize());
        // Appends the single zero byte that closes the text; the records must start right behind
        // it.
        block.append ("", 1);
        StateBlock::appendHotKeyRecords (block, makeRecords (3));
        return block;
    };
    // The first text declares an entity and uses it in an attribute value. The second ends inside
    // an attribute value, without the closing quote, on bytes that are not valid UTF-8.
    const juce::String bomb ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]>"
                             "<HL_PLUGIN_EDITORSETTINGS sliderDragStyle=\"&a;\" hotKeysRawDataSize=\"453\"/>");
    // The size is given explicitly: 54 characters and the five raw bytes make 59, so the literal's
    // own zero is not part of the text.
    juce::MemoryBlock unclosed ("<HL_PLUGIN_EDITORSETTINGS hotKeysRawDataSize=\"453\" a=\"\xff\x9d\xff\xff\xff", 59);

    for (const auto& block : { withText ({ bomb.toRawUTF8(), bomb.getNumBytesAsUTF8() }), withText (unclosed) })
    {
        settings().setSliderDragStyle (2);
        settings().setUndoManagerRowHeight (6);
        harness.processor().getLocalSettings() = block;

        // Opens the real window rather than calling load, so the path from the processor to the
        // stored block is covered too.
        std::unique_ptr<juce::AudioProcessorEditor> window (harness.processor().createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (settings().getSliderDragStyle(), 0);
        EXPECT_EQ (settings().getUndoManagerRowHeight(), 0);
        // Still 74, not the three keys the text claims, since a refused element also makes the
        // records behind it count for nothing.
        ASSERT_EQ (hotKeys.getNumHotKeys(), 74);
        EXPECT_EQ (hotKeys.getHotKeys()[5].getKeyPress(), "ctrl + K");

        // The processor has to forget its active editor before the window is destroyed, or it
        // would be left holding a pointer to it.
        harness.processor().editorBeingDeleted (window.get());
        window.reset();
        ProcessorHarness::pump();
    }
}

TEST_F (EditorStateLoadTest, TheWindowRemembersItsSettingsFromOneOpeningToTheNext)
{
    const auto favourite = harness.folder().getChildFile ("fav four");
    // The folder has to exist, because the second opening is expected to show it in the browser.
    ASSERT_TRUE (favourite.createDirectory());

    auto open = [&] {
        // The cast gives null for another kind of editor, which the assertions after the calls
        // catch.
        return std::unique_ptr<PX_Editor> (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
    };
    auto close = [&] (std::unique_ptr<PX_Editor>& w) {
        harness.processor().editorBeingDeleted (w.get());
        w.reset();
        ProcessorHarness::pump();
    };

    auto window = open();
    ASSERT_NE (window, nullptr);
    // Changed while the window is open, because closing it is what saves the block.
    window->setFavouriteFolderPath (4, favourite.getFullPathName());
    harness.manager().setActiveFavouriteFolderId (4);
    settings().setSliderDragStyle (1);
    settings().setEditPagesLinked (false);
    settings().setUndoManagerRowHeight (5);
    close (window);

    // Meanwhile something else changes the record; the next opening restores the block.
    settings().setSliderDragStyle (3);
    settings().setUndoManagerRowHeight (0);

    window = open();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getFavouriteFolderPath (4), favourite.getFullPathName());
    EXPECT_EQ (harness.manager().getActiveFavouriteFolderId(), 4);
    EXPECT_EQ (settings().getSliderDragStyle(), 1);
    EXPECT_FALSE (settings().getEditPagesLinked());
    EXPECT_EQ (settings().getUndoManagerRowHeight(), 5);

    auto* panel = window->getFileManagerComponent();
    ASSERT_NE (panel, nullptr);
    // The active favourite has to reach the panel as well as the manager: its button is lit and
    // the browser stands in its folder.
    EXPECT_TRUE (componentLookup::named<PX_ShapeButton> (*panel, "btnF4").getToggleState());
    EXPECT_EQ (harness.processor().getFileManager().getCurrentFolder(), favourite);
    close (window);
}

// A block whose first favourite is 200,000 characters long (longer than any path the system
// opens) and one whose favourite is a real folder near the longest path there is: the window
// opens on each and paints, and the path display shows the end of the folder's path whole.
TEST_F (EditorStateLoadTest, AnOverlongFavouriteOpensTheWindowAndItsPathShowsItsEndWhole)
{
    auto deep = harness.folder();
    // A step adds about 190 characters, which keeps a single folder name below the usual limit of
    // 255 bytes. The loop stops at the first path of 3,900 or more, and the last folder adds 17.
    // Where that ends depends on the harness folder's own path, so the result is checked against
    // the limit below.
    for (int k = 0; deep.getFullPathName().length() < 3900; ++k)
        deep = deep.getChildFile ("Folder " + juce::String (k) + " " + juce::String::repeatedString ("x", 180));
    deep = deep.getChildFile ("Pads And Strings");
    ASSERT_TRUE (deep.createDirectory());
    ASSERT_LE (deep.getFullPathName().length(), StateBlock::maxPathLength);

    struct Case
    {
        const char* name;
        juce::String stored;
        juce::String shown;
    };
    // The first path is 1 + 20,000 * 10 characters long, far above the 4,096 a favourite may have,
    // so the working directory is shown in its place. The second is within the limit and must be
    // shown itself.
    const Case cases[] = {
        { "200,000 characters", "/" + juce::String::repeatedString ("abcdefghi/", 20000), cwd() },
        { "a real folder near the longest path", deep.getFullPathName(), deep.getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::XmlElement e (StateBlock::tagName);
        e.setAttribute ("favDir_0", c.stored);
        // Makes favourite 0 the active one, so its path is the folder the window opens on.
        e.setAttribute ("lastActiveFavoriteId", 0);
        harness.processor().getLocalSettings() = makeBlock (e, {});

        std::unique_ptr<PX_Editor> window (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
        ASSERT_NE (window, nullptr);
        auto* panel = window->getFileManagerComponent();
        ASSERT_NE (panel, nullptr);
        auto* label = &componentLookup::named<PX_FileManagerComponent::PathLabel> (*panel, "lblCurrentPath");
        ASSERT_NE (label, nullptr);
        // getText holds the full path, while getShownText further down gives the shortened form.
        // On failure the length is printed instead of thousands of characters.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return label->getText() == c.shown; })) << label->getText().length();
        ProcessorHarness::pump();

        // The whole window paints; the label shows the fitted end of its path: all of it, or
        // the ellipsis and an end starting at a folder, never more than its text area holds.
        juce::ignoreUnused (window->createComponentSnapshot (window->getLocalBounds()));
        const auto shown = label->getShownText();
        // After the three dots, the rest must be a true end of the path and begin with a slash, so
        // no folder name is cut in the middle. An example is the ellipsis followed by "/Pads And
        // Strings".
        if (shown.startsWith ("..."))
        {
            EXPECT_TRUE (c.shown.endsWith (shown.substring (3))) << shown;
            EXPECT_TRUE (shown.substring (3).startsWithChar ('/')) << shown;
            EXPECT_TRUE (shown.endsWith ("/Pads And Strings")) << shown;
        }
        else
        {
            EXPECT_EQ (shown, c.shown);
        }

        // Painted, its letters lie inside the label's text area.
        const auto picture = label->createComponentSnapshot (label->getLocalBounds());
        // One pixel in from the left edge at half height is taken as the background colour, on the
        // assumption that no letter reaches it.
        const auto ground = picture.getPixelAt (1, picture.getHeight() / 2);
        // Minus one means no ink found yet. Columns are scanned from left to right, so the first
        // hit fixes the left edge and the latest one the right edge.
        int firstInk = -1, lastInk = -1;
        for (int x = 0; x < picture.getWidth(); ++x)
            for (int y = 0; y < picture.getHeight(); ++y)
            {
                const auto p = picture.getPixelAt (x, y);
                // A difference of more than 60 out of 255 in one channel counts as ink. The faint
                // smoothing at the edge of a letter stays below that and doesn't widen the result.
                if (std::abs (p.getAlpha() - ground.getAlpha()) > 60 || std::abs (p.getRed() - ground.getRed()) > 60
                    || std::abs (p.getGreen() - ground.getGreen()) > 60 || std::abs (p.getBlue() - ground.getBlue()) > 60)
                {
                    if (firstInk < 0)
                        firstInk = x;
                    lastInk = x;
                }
            }
        // Without this check an empty picture would pass the right-hand test, since -1 is less
        // than the limit.
        ASSERT_GE (firstInk, 0) << "the path is drawn";
        EXPECT_GE (firstInk, label->getBorderSize().getLeft());
        // The right edge is exclusive: with a width of 300 and a border of 5, the last inked
        // column may be 294.
        EXPECT_LT (lastInk, label->getWidth() - label->getBorderSize().getRight());

        harness.processor().editorBeingDeleted (window.get());
        window.reset();
        ProcessorHarness::pump();
    }
}

// A real folder whose name's bytes (F4 90 80 80) decode to a code point beyond U+10FFFF,
// opened by a double click in the browser: the Global Path, which follows the browser, keeps
// the last folder it can hold, and "Save Favourite Path" there keeps favourite 3 and says
// why. The settings file the instance writes then gives a fresh instance the whole window
// state back, instead of being refused at the next opening.
TEST_F (EditorStateLoadTest, AFolderNamedBeyondTheRangeIsNotKeptAsAFavouriteAndTheWindowStateSurvives)
{
    const auto sounds = harness.folder().getChildFile ("home").getChildFile ("Sounds");
    const auto pads = sounds.getChildFile ("Pads");
    // Also creates "Sounds" and its parents, which the mkdir below needs, as that call makes a
    // single level.
    ASSERT_TRUE (pads.createDirectory());
    // The name as the browser lists it: each byte that is no text escaped.
    const auto badName = PX_FileNameBytes::toText ("Gig \xf4\x90\x80\x80 set", 12);
    // Uses the system call with the bytes themselves, so the disk holds the raw name while the
    // browser works with the escaped one.
    ASSERT_EQ (::mkdir ((sounds.getFullPathName() + "/Gig \xf4\x90\x80\x80 set").toRawUTF8(), 0755), 0);
    const auto bad = sounds.getChildFile (badName);
    // Two preconditions for the rest: the escaped name really leads to the folder, and its path is
    // one the block can't store.
    ASSERT_TRUE (PX_FolderReader::isFolder (bad));
    ASSERT_FALSE (StateBlock::isStorablePath (bad.getFullPathName()));

    auto open = [&] {
        std::unique_ptr<PX_Editor> w (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
        if (w != nullptr)
        {
            // Real clicks are sent to this window later, so it is put on the desktop and made
            // visible, unlike in the tests that just open it.
            w->addToDesktop (0);
            w->setVisible (true);
            ProcessorHarness::pump (30);
        }
        return w;
    };
    auto close = [&] (std::unique_ptr<PX_Editor>& w) {
        // A failed check can leave the info box open, so it is dismissed before its window goes.
        harness.processor().getDialogHandler().killDialog();
        harness.processor().editorBeingDeleted (w.get());
        w.reset();
        ProcessorHarness::pump();
    };

    auto window = open();
    ASSERT_NE (window, nullptr);
    // This model, the panel and the list belong to the first instance and are used up to its
    // closing; after createProcessor they are asked for again.
    auto& model = harness.processor().getFileManager();
    auto* panel = window->getFileManagerComponent();
    ASSERT_NE (panel, nullptr);
    auto& list = componentLookup::named<PX_FileListComponent> (*panel, "fileList");
    WindowInput input;

    // The rest of the window's state, which must come back whole.
    window->setFavouriteFolderPath (3, pads.getFullPathName());
    settings().setSliderDragStyle (1);
    settings().setEditPagesLinked (false);
    settings().setUndoManagerRowHeight (5);

    // Waits for three things that don't change together: the model's folder, the number of listed
    // files and the label. The count matters because the directory is scanned in the background,
    // so a new folder can be current while its list is still incomplete.
    const auto showsFolder = [&] (const juce::File& folder) {
        return ProcessorHarness::pumpUntil ([&] {
            return model.getCurrentFolder() == folder && model.getDirectoryList().getNumFiles() == folderListing::countListed (model, folder)
                   && componentLookup::named<juce::Label> (*panel, "lblCurrentPath").getText() == folder.getFullPathName();
        });
    };
    // Double-clicks the folder's row as soon as the list shows it.
    const auto openFolder = [&] (const juce::String& name) {
        int row = -1;
        const bool listed = ProcessorHarness::pumpUntil ([&] {
            // Reset at each poll, since a row found earlier may belong to a list that has changed
            // since.
            row = -1;
            for (int i = 0; i < list.getNumRows() && row < 0; ++i)
            {
                juce::DirectoryContentsList::FileInfo info;
                if (model.getDirectoryList().getFileInfo (i, info) && info.filename == name)
                    row = i;
            }
            const int rows = folderListing::countListed (model, model.getCurrentFolder());
            // Finding the name is not enough: the scan must be complete and the view must show as
            // many rows, or entries arriving later could shift the row before the click lands.
            return row >= 0 && model.getDirectoryList().getNumFiles() == rows && list.getNumRows() == rows;
        });
        if (! listed)
            return testing::AssertionFailure() << "the folder is not listed";
        // The row has to be on screen before its position is used as a click point.
        list.scrollToEnsureRowIsOnscreen (row);
        return input.doubleClick (list, list.getRowPosition (row, true).getCentre());
    };

    // Global Path follows the browser into Sounds, but not into the folder it cannot keep.
    ASSERT_EQ (harness.manager().getActiveFavouriteFolderId(), 0);
    model.setRoot (sounds);
    ASSERT_TRUE (showsFolder (sounds));
    ASSERT_TRUE (openFolder (badName));
    ASSERT_TRUE (showsFolder (bad));
    // The browser is in the odd folder by now, but the path stays at the last one that could be
    // stored.
    EXPECT_EQ (window->getFavouriteFolderPath (0), sounds.getFullPathName());

    // Favourite 3, then up and into the folder, then "Save Favourite Path".
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*panel, "btnF3")));
    ASSERT_TRUE (showsFolder (pads));
    // Unlike the Global Path, favourite 3 doesn't follow the browser: passing through Sounds,
    // which could be stored, leaves it at Pads.
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp")));
    ASSERT_TRUE (showsFolder (sounds));
    ASSERT_TRUE (openFolder (badName));
    ASSERT_TRUE (showsFolder (bad));
    // The button need not be enabled as soon as the folder is shown, and a click on a disabled
    // button does nothing.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled(); }));
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath")));

    PX_InfoBox* box = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        // The cast gives null for no dialog or another kind of dialog, so the wait goes on until
        // this box is really showing and can take a click.
        box = dynamic_cast<PX_InfoBox*> (harness.processor().getDialogHandler().getDialogComponent());
        return box != nullptr && box->isShowing();
    })) << "the user is told";
    EXPECT_TRUE (componentLookup::named<juce::Label> (*box, "Info").getText().contains ("can't be saved as a favourite")) << componentLookup::named<juce::Label> (*box, "Info").getText();
    EXPECT_EQ (window->getFavouriteFolderPath (3), pads.getFullPathName());
    // Dismisses the box, so the pointer must not be used after this click.
    ASSERT_TRUE (input.click (*box->getOkButton()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.processor().getDialogHandler().getDialogComponent() == nullptr; }));
    // Closing saves the block in the processor, and destroying the processor then writes the file,
    // so the two steps have to come in this order.
    close (window);

    // A fresh instance reads the settings file the first wrote when it was destroyed.
    harness.createProcessor();
    ASSERT_GT (harness.processor().getLocalSettings().getSize(), 9u) << "the saved block was refused";
    window = open();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getFavouriteFolderPath (3), pads.getFullPathName());
    EXPECT_EQ (window->getFavouriteFolderPath (0), sounds.getFullPathName());
    EXPECT_EQ (harness.manager().getActiveFavouriteFolderId(), 3);
    EXPECT_EQ (settings().getSliderDragStyle(), 1);
    EXPECT_FALSE (settings().getEditPagesLinked());
    EXPECT_EQ (settings().getUndoManagerRowHeight(), 5);
    // The browser comes back in favourite 3's folder, not in the odd one it stood in when the
    // window closed. It is waited for, as the folder may change after the window has opened.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.processor().getFileManager().getCurrentFolder() == pads; }));
    close (window);
}
