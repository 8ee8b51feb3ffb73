// What the host and the window keep: the host state's parts, the settings file's text, the
// editor-state block and its hot-key records. Each part found lies inside the input, a
// value taken passes the check its kind promises, and what the writer makes of what was
// read reads back as the same.

#include <JuceHeader.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "core/utils/PX_XmlReader.h"
#include "core/utils/PX_XmlWriter.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "FuzzParsers.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SessionBinary.h"
#include "plugin/PX_HostStateParts.h"
#include "services/hotkeys/HotKeyManager.h"

namespace fuzzParsers
{
    // Ends the process and never returns, so code after a failed check may rely on the condition.
    // PARSE_EXPECT passes the condition as its source text and the caller's explanation as the
    // second argument.
    void fail (const char* condition, const juce::String& what)
    {
        std::fprintf (stderr, "\n==== FUZZ CHECK FAILED: %s\n     %s\n", condition, what.toRawUTF8());
        // abort() need not flush stdio buffers, so the message is pushed out before it.
        std::fflush (stderr);
        std::abort();
    }

    namespace
    {
        using Reader = PX_XmlReader;

        // Puts four bytes together with the lowest first, whatever the machine's own order: 14 01
        // 00 00 gives 276. Each byte is widened to unsigned before the shift, so a top byte of
        // 0x80 or more does not shift into a sign bit; the result is then negative, and callers
        // must check for that. The caller makes sure that four bytes are there.
        int hostWordAt (const uint8_t* p)
        {
            return (int) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24));
        }

        // A negative size is turned down before it is added to the pointer. An empty part right at
        // the end counts as inside. In 24 bytes, a part at offset 20 may hold 4 bytes but not 5.
        bool liesWithin (const uint8_t* part, int partSize, const uint8_t* data, int size)
        {
            return part >= data && partSize >= 0 && part + partSize <= data + size;
        }

        /** The text of a binary XML block lies inside it; an element read from it is written
            by the plug-in's writer as text that reads back as the same element. */
        std::unique_ptr<juce::XmlElement> parseCheckedXml (const uint8_t* block, size_t blockSize, const juce::String& what)
        {
            const auto text = Reader::textOfBinaryXml (block, blockSize);

            // A binary XML block starts with two 4-byte words, a magic number and the text length,
            // so no text can begin before byte 8. A block without text is no failure here.
            if (text.data != nullptr)
                PARSE_EXPECT (reinterpret_cast<const uint8_t*> (text.data) >= block + 8
                                  && reinterpret_cast<const uint8_t*> (text.data) + text.size <= block + blockSize,
                              what + ": the XML text lies outside the block");

            // A null element is a legal answer for arbitrary bytes and goes back to the caller as
            // it is; only an element that was read has to survive the writer.
            auto element = Reader::parseBinaryXml (block, blockSize);

            if (element != nullptr)
            {
                PARSE_EXPECT (text.data != nullptr, what + ": an element was read from a block without text");
                // The false makes the order of attributes count, so a writer that reorders them
                // fails here as well as one that loses or wrongly escapes something.
                const auto again = Reader::parse (PX_XmlWriter::toText (*element));
                PARSE_EXPECT (again != nullptr && again->isEquivalentTo (element.get(), false),
                              what + ": the element read does not read back the same once written");
            }

            return element;
        }
    }

    //==============================================================================
    int hoststate (const uint8_t* data, size_t size)
    {
        // The parts are measured in int, so a larger input is cut to the largest int, and every
        // check below uses n rather than size.
        const auto n = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
        const auto parts = PX_HostStateParts::find (data, n);

        if (parts.session != nullptr)
            PARSE_EXPECT (liesWithin (parts.session, parts.sessionSize, data, n), "the host state's session binary lies outside it");

        if (parts.element != nullptr)
            PARSE_EXPECT (liesWithin (parts.element, parts.elementSize, data, n),
                          "the host state's settings element lies outside it");

        // Five equal length words that fit are the current layout: the binary behind them,
        // the element behind the binary up to the end.
        bool fiveEqualWords = n >= 20;

        // With fewer than 20 bytes the flag starts out false and the loop reads nothing. Otherwise
        // words 1 to 4 are compared with word 0, up to the first that differs.
        for (int i = 1; fiveEqualWords && i < 5; ++i)
            fiveEqualWords = hostWordAt (data + 4 * i) == hostWordAt (data);

        // With n = 100 and five words of 30, the binary must be the 30 bytes from offset 20 and
        // the element the 50 bytes from offset 50. A word of 0 is still this layout, with an empty
        // binary. A negative word, or one above n - 20 (here 80), is not judged by this check.
        if (fiveEqualWords && hostWordAt (data) >= 0 && hostWordAt (data) <= n - 20)
            PARSE_EXPECT (parts.currentLayout && ! parts.programsDamaged && parts.session == data + 20
                              && parts.sessionSize == hostWordAt (data) && parts.element == data + 20 + parts.sessionSize
                              && parts.elementSize == n - 20 - parts.sessionSize,
                          "a host state of five equal length words was not split at them");

        // The converse of the check above: a state reported as current and undamaged must really
        // have the five equal words. Together they catch a layout missed as well as one wrongly
        // seen.
        if (parts.currentLayout && ! parts.programsDamaged)
            PARSE_EXPECT (fiveEqualWords && parts.session == data + 20, "a host state was split at length words that disagree");

        if (! parts.currentLayout && parts.element != nullptr)
            PARSE_EXPECT (parts.element == data && parts.elementSize == n, "an older host state's element is not the whole state");

        // Either answer is fine for arbitrary bytes, so the result is dropped. The call is made to
        // run the completeness check over the part, where a crash or a read out of bounds would
        // show.
        if (parts.session != nullptr)
            juce::ignoreUnused (PX_SessionBinary::isComplete (parts.session, parts.sessionSize, PX_ProgramFileFormat::numSingles,
                                                              PX_ProgramFileFormat::numMultis, PX_ProgramFileFormat::numParts));

        // Up to 8 bytes hold at most the two header words, so there is no text to parse. The
        // element returned is not needed, since the checks happen inside the call.
        if (parts.element != nullptr && parts.elementSize > 8)
            parseCheckedXml (parts.element, (size_t) parts.elementSize, "the host state's settings element");

        return 0;
    }

    //==============================================================================
    namespace
    {
        using Block = PX_EditorStateBlock;

        // The second word of a binary XML block is its text length. The block must have at least 8
        // bytes, which editorstate ensures by returning early below nine.
        int blockTextLength (const uint8_t* data)
        {
            return hostWordAt (data + 4);
        }

        // Favourites are compared by what they resolve to, so two spellings of the same place
        // count as equal; all other values must match exactly. The second list is indexed by the
        // size of the first, so both must be equally long.
        bool sameEditorValues (const Block::Values& a, const Block::Values& b)
        {
            for (size_t i = 0; i < a.favourites.size(); ++i)
                if (Block::resolveFavourite (a.favourites[i]) != Block::resolveFavourite (b.favourites[i]))
                    return false;

            return a.activeFavourite == b.activeFavourite && a.fileBrowserLinked == b.fileBrowserLinked
                   && a.editPagesLinked == b.editPagesLinked && a.reverseScrolling == b.reverseScrolling
                   && a.sliderDragStyle == b.sliderDragStyle && a.rowHeights == b.rowHeights;
        }
    }

    // Reads values and hot-key records from the block, checks their ranges and position, then
    // builds a block from them the way the window saves it and reads that again. Input the reader
    // refuses ends the run without a failure.
    int editorstate (const uint8_t* data, size_t size)
    {
        // Below nine bytes the block holds no XML; the window takes the defaults.
        if (size < 9)
            return 0;

        const juce::MemoryBlock block (data, size);
        // The element may be null here; readElement is handed the null and its answer decides
        // whether there is anything left to check.
        const auto element = parseCheckedXml (data, size, "the editor-state block");
        Block::Values values;
        int recordBytes = 0;

        if (! Block::readElement (element.get(), values, recordBytes))
            return 0;

        // The favourite is an index, so it must lie from 0 to numFavourites - 1, while the drag
        // style below may also be its upper limit, 3.
        PARSE_EXPECT (juce::isPositiveAndBelow (values.activeFavourite, Block::numFavourites),
                      "an editor-state block chose favourite " + juce::String (values.activeFavourite));
        PARSE_EXPECT (juce::isPositiveAndNotGreaterThan (values.sliderDragStyle, 3), "an editor-state block chose drag style " + juce::String (values.sliderDragStyle));

        for (auto h : values.rowHeights)
            PARSE_EXPECT (h >= Block::minRowHeight && h <= Block::maxRowHeight, "an editor-state block gave the row height " + juce::String (h));

        for (const auto& path : values.favourites)
            PARSE_EXPECT (Block::isStorablePath (path), "an editor-state block gave a favourite it cannot keep");

        juce::MemoryBlock records;

        if (Block::extractHotKeyRecords (block, recordBytes, records))
        {
            // The records follow 8 header bytes, the text and the zero byte that ends it: a text
            // of 100 bytes puts them at offset 109. The sum is made in 64 bits because the length
            // word comes from the input and may be close to the largest int.
            const auto start = (juce::int64) 9 + blockTextLength (data);
            // The order matters: the bounds are tested before memcmp, which therefore never reads
            // past the input.
            PARSE_EXPECT (recordBytes > 0 && recordBytes % Block::hotKeyRecordSize == 0 && (int) records.getSize() == recordBytes
                              && start + recordBytes <= (juce::int64) size
                              && std::memcmp (records.getData(), data + start, records.getSize()) == 0,
                          "the hot-key records taken are not the " + juce::String (recordBytes) + " bytes behind the XML");

            std::vector<lumoHotKeys::HotKey> keys;
            PARSE_EXPECT (lumoHotKeys::HotKeyManager::readHotKeysFromRawData (records, keys)
                              && (int) keys.size() == recordBytes / Block::hotKeyRecordSize,
                          "the hot keys do not take the block's whole records");
        }
        else
        {
            // The empty block is relied on below, where its size goes into the saved element as
            // the count of record bytes.
            PARSE_EXPECT (records.isEmpty(), "records that do not lie inside the block were taken");
        }

        // The block the window saves of these values reads back as them.
        const auto saved = Block::createElement (values, (int) records.getSize());
        juce::MemoryBlock again;
        // This call replaces the content of its target, so the records can only be appended after
        // it. The element already states their size, as createElement was given it.
        juce::AudioProcessor::copyXmlToBinary (*saved, again);
        Block::appendHotKeyRecords (again, records);

        const auto reread = parseCheckedXml (static_cast<const uint8_t*> (again.getData()), again.getSize(), "the saved editor-state block");
        Block::Values valuesAgain;
        int recordBytesAgain = 0;
        juce::MemoryBlock recordsAgain;
        PARSE_EXPECT (Block::readElement (reread.get(), valuesAgain, recordBytesAgain), "the editor-state block the window saves does not read");
        PARSE_EXPECT (sameEditorValues (values, valuesAgain), "the editor-state block the window saves reads as other values");
        // Without records there is nothing to extract, so a refusal is accepted in that case only.
        PARSE_EXPECT (records.isEmpty() || (Block::extractHotKeyRecords (again, recordBytesAgain, recordsAgain) && recordsAgain == records),
                      "the editor-state block the window saves reads as other hot keys");
        return 0;
    }

    // Reads the input as a row of fixed-size records, compares every hot key with the bytes it
    // came from, and then reads the joined records a second time. Only a key's text may differ
    // from the input, as it may be put into this system's words.
    int hotkeys (const uint8_t* data, size_t size)
    {
        using lumoHotKeys::HotKey;
        using lumoHotKeys::HotKeyManager;
        constexpr auto recordSize = (size_t) HotKeyManager::recordSize;
        constexpr auto nameBytes = (size_t) HotKeyManager::defaultNameFieldSize;
        constexpr auto keyBytes = (size_t) HotKeyManager::defaultKeyFieldSize;

        const juce::MemoryBlock block (data, size);
        std::vector<HotKey> keys;

        if (! HotKeyManager::readHotKeysFromRawData (block, keys))
        {
            // Only a size that leaves a remainder may be refused. An empty input leaves none, so
            // it must be accepted and give no hot keys.
            PARSE_EXPECT (size % recordSize != 0 && keys.empty(), "a block of whole hot-key records was refused");
            return 0;
        }

        PARSE_EXPECT (size % recordSize == 0 && keys.size() == size / recordSize,
                      juce::String ((int) size) + " bytes of records gave " + juce::String ((int) keys.size()) + " hot keys");
        juce::MemoryBlock all;

        for (size_t k = 0; k < keys.size(); ++k)
        {
            const auto* record = data + k * recordSize;
            const auto raw = keys[k].getRawData();
            const auto* rawBytes = static_cast<const uint8_t*> (raw.getData());
            const auto where = "hot key " + juce::String ((int) k);

            // Name, mode and id as stored; the key text as stored or in this system's words.
            PARSE_EXPECT (raw.getSize() == recordSize, where + " has a record of " + juce::String ((int) raw.getSize()) + " bytes");
            // A record is the name field, the key field, then the rest. The key field in the
            // middle is left out here because its bytes may rightly change; it is checked on its
            // own below.
            PARSE_EXPECT (std::memcmp (rawBytes, record, nameBytes) == 0
                              && std::memcmp (rawBytes + nameBytes + keyBytes, record + nameBytes + keyBytes, recordSize - nameBytes - keyBytes) == 0,
                          where + " changed its name, mode or id");

            const auto stored = HotKey::readField (juce::MemoryBlock (record + nameBytes, keyBytes));
            const auto key = keys[k].getKeyPress();
            PARSE_EXPECT (key == HotKeyManager::toPlatformKeyText (stored) || std::memcmp (rawBytes + nameBytes, record + nameBytes, keyBytes) == 0,
                          where + "'s key " + stored.quoted() + " became " + key.quoted());
            // Translating a key that is already translated must change nothing, or a hot key would
            // change with every save and load.
            PARSE_EXPECT (HotKeyManager::toPlatformKeyText (key) == key, where + "'s key " + key.quoted() + " is not in this system's words");

            // Every key text is usable, whatever was stored.
            juce::ignoreUnused (juce::KeyPress::createFromDescription (key));
            all.append (raw.getData(), raw.getSize());
        }

        // The records the window saves restore the same hot keys.
        std::vector<HotKey> again;
        PARSE_EXPECT (HotKeyManager::readHotKeysFromRawData (all, again) && again.size() == keys.size(), "the saved hot keys do not read back");

        // This time the key field is compared too: the first reading has already translated it, so
        // the second must keep every byte.
        for (size_t k = 0; k < keys.size(); ++k)
            PARSE_EXPECT (again[k].getRawData() == keys[k].getRawData(), "hot key " + juce::String ((int) k) + " changed on its way through the saved records");

        return 0;
    }

    //==============================================================================
    std::vector<PX_SettingsFile::Property> settingsTextProperties()
    {
        using Kind = PX_SettingsFile::Kind;
        // The reader, the writer and the second reader in settingstext all get this list, and
        // values are matched to it by name, so the order is free.
        return { { "editorState", Kind::binaryXmlBlock, PX_SettingsFile::minFileSizeLimit },
                 { "audioSetup", Kind::xmlElement, 64 * 1024, "DEVICESETUP" },
                 { "shouldMuteInput", Kind::text, 64 },
                 { "filterState", Kind::memoryBlockText, 1024 * 1024 },
                 { "lastStateFile", Kind::text, 64 * 1024 } };
    }

    namespace
    {
        /** The folder the settings files are written to, the process's own, removed at exit:
            in memory where the system keeps such a folder, since every input writes and
            renames several files. */
        struct SettingsTextFolder
        {
            // The process id keeps fuzzers that run side by side apart. If a folder of that name
            // is left over, the child file gets a number added instead of sharing it.
            SettingsTextFolder()
                : folder (parentFolder().getNonexistentChildFile ("holvarin-fuzz-settings-" + juce::String ((int) ::getpid()), "", false))
            {
                folder.createDirectory();
            }

            static juce::File parentFolder()
            {
                const juce::File memory ("/dev/shm");
                return memory.isDirectory() && memory.hasWriteAccess() ? memory : juce::File::getSpecialLocation (juce::File::tempDirectory);
            }

            // Runs when the static in settingsTextFolder is destroyed at exit. A failed check ends
            // in abort(), which skips this, so the folder and the files of that input stay behind.
            ~SettingsTextFolder() { folder.deleteRecursively(); }

            juce::File folder;
        };

        const juce::File& settingsTextFolder()
        {
            // Made on the first call and kept until the process exits, so all inputs share one
            // folder and its two file names.
            static const SettingsTextFolder f;
            return f.folder;
        }

        constexpr const char* settingsTextLockName = "FuzzSettingsLock";

        // The pointer leads into the list passed in, so it is valid only while that list lives
        // unchanged. An unknown name gives null.
        const PX_SettingsFile::Property* findSettingsTextProperty (const std::vector<PX_SettingsFile::Property>& known, const juce::String& name)
        {
            for (const auto& p : known)
                if (name == p.name)
                    return &p;

            return nullptr;
        }

        /** Equal as the owner takes them: an element's text may be laid out otherwise once the
            file stored it as an element of its own. */
        bool sameSettingsValue (const PX_SettingsFile::Property& property, const juce::String& a, const juce::String& b)
        {
            if (a == b)
                return true;

            if (property.kind != PX_SettingsFile::Kind::xmlElement)
                return false;

            // Text that does not parse on either side counts as different, since two failures
            // prove nothing about the values.
            const auto ea = PX_XmlReader::parse (a), eb = PX_XmlReader::parse (b);
            return ea != nullptr && eb != nullptr && ea->isEquivalentTo (eb.get(), false);
        }
    }

    int settingstext (const uint8_t* data, size_t size)
    {
        const auto known = settingsTextProperties();
        const auto in = settingsTextFolder().getChildFile ("in.settings");
        const auto out = settingsTextFolder().getChildFile ("out.settings");

        // The file is overwritten for every input. Failing to write it aborts as well, because
        // otherwise the run would go on without testing the input.
        if (! in.replaceWithData (data, size))
            fail ("in.replaceWithData", "the input cannot be written to " + in.getFullPathName());

        PX_SettingsFile reader (in, known, settingsTextLockName);

        // Any outcome but loaded is a legal answer to arbitrary bytes, so there is nothing further
        // to check.
        if (reader.load() != PX_SettingsFile::Outcome::loaded)
            return 0;

        const auto values = reader.getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            const auto& name = values.getAllKeys()[i];
            const auto* property = findSettingsTextProperty (known, name);
            PARSE_EXPECT (property != nullptr, "the settings file gave the unknown property " + name.quoted());
            PARSE_EXPECT (PX_SettingsFile::isAcceptableValue (*property, values.getAllValues()[i]),
                          "the settings file gave a value of " + name.quoted() + " its check refuses");
            PARSE_EXPECT (! reader.getDroppedNames().contains (name), "the settings file both took and dropped " + name.quoted());
        }

        // The file the owner writes of these values reads back as them.
        out.deleteFile();
        {
            // The writer lives in a scope of its own, so it is gone before the next object opens
            // the file and the values can only come from what was saved.
            PX_SettingsFile writer (out, known, settingsTextLockName);
            // The outcome is not looked at, since the file was just deleted and there is nothing
            // to load.
            writer.load();

            for (int i = 0; i < values.size(); ++i)
                writer.setValue (values.getAllKeys()[i], values.getAllValues()[i]);

            PARSE_EXPECT (writer.save(), "the settings file of the values read cannot be written");
        }

        PX_SettingsFile again (out, known, settingsTextLockName);
        PARSE_EXPECT (again.load() == PX_SettingsFile::Outcome::loaded && again.getDroppedNames().isEmpty(),
                      "the written settings file does not read whole");
        const auto valuesAgain = again.getAllProperties();
        // Equal counts here and the comparison by name below together show that no value was lost
        // and none was added.
        PARSE_EXPECT (valuesAgain.size() == values.size(), "the written settings file holds " + juce::String (valuesAgain.size())
                                                               + " values of " + juce::String (values.size()));

        for (int i = 0; i < values.size(); ++i)
        {
            const auto& name = values.getAllKeys()[i];
            // The lookup cannot give null, because the first loop has already aborted on any name
            // missing from the list. Values are fetched by name, so the written file may hold them
            // in another order.
            PARSE_EXPECT (sameSettingsValue (*findSettingsTextProperty (known, name), values.getAllValues()[i], valuesAgain[name]),
                          "the written settings file changed the value of " + name.quoted());
        }

        return 0;
    }
}
