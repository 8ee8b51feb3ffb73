#include "plugin/PX_SettingsFile.h"

#include "core/utils/PX_XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace
{
    const char* const settingsFileRootTag = "PROPERTIES";
    const char* const settingsFileValueTag = "VALUE";
    const char* const settingsFileNameAttribute = "name";
    const char* const settingsFileValueAttribute = "val";
    const char* const settingsFileSetAsideSuffix = ".unreadable";

    /** What the writer puts around the values: the XML header, the root's tags, and the
        indentation and line end of each value. */
    constexpr size_t settingsFileDocumentBytes = 256;
    constexpr size_t settingsFileBytesAroundValue = 16;

    /** A character of the framework's memory-block text form after its full stop. */
    bool settingsFileIsMemoryBlockCharacter (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+';
    }

    /** True when an element anywhere in the tree holds text beside child elements. The
        reader caps the depth, so the recursion is bounded. */
    bool settingsFileHoldsMixedContent (const juce::XmlElement& element)
    {
        bool text = false, elements = false;

        for (const auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
            {
                text = true;
                continue;
            }

            elements = true;

            if (settingsFileHoldsMixedContent (*child))
                return true;
        }

        return text && elements;
    }

    juce::uint64 settingsFileHash (const void* data, size_t size)
    {
        return (juce::uint64) std::hash<std::string_view>() (std::string_view (static_cast<const char*> (data), size)) ^ (juce::uint64) size;
    }

    /** Whether a value this instance changed since it read or wrote the file (stored) was
        changed in the file too (theirs), to something other than this instance's. */
    bool settingsFileChangedOnBothSides (const juce::StringPairArray& stored, const juce::StringPairArray& mine,
                                         const juce::StringPairArray& theirs, const std::function<bool (const juce::String&)>& changedHere)
    {
        juce::StringArray names (mine.getAllKeys());
        names.addArray (theirs.getAllKeys());
        names.addArray (stored.getAllKeys());
        names.removeDuplicates (false);

        auto same = [] (const juce::StringPairArray& a, const juce::StringPairArray& b, const juce::String& name) {
            return a.containsKey (name) == b.containsKey (name) && a[name] == b[name];
        };

        for (const auto& name : names)
            if (changedHere (name) && ! same (theirs, stored, name) && ! same (theirs, mine, name))
                return true;

        return false;
    }

    /** Where a piece of the file's text lies: [start, end). */
    struct SettingsFileSlice
    {
        size_t start = 0;
        size_t end = 0;

        size_t length() const noexcept { return end - start; }
    };

    /** One VALUE element of the root whose name the owner knows. */
    struct SettingsFileEntry
    {
        SettingsFileSlice element;
        SettingsFileSlice rawValue;   // the attribute "val" as written, when there is one
        bool hasRawValue = false;
        bool selfClosing = false;
    };

    /** The document as the walk found it. */
    struct SettingsFileScan
    {
        enum class Result
        {
            document,         // a whole properties document
            notADocument,     // another root, text before it, a tag that does not end, cut short
            declaration       // a document type or another declaration: nothing of it is read
        };

        Result result = Result::notADocument;
        std::vector<SettingsFileEntry> lastOfName;   // indexed like the known list; element.end 0 for none
        int numValues = 0;                           // every VALUE element of the root
        size_t rootStart = 0;
    };

    /** Walks the file's text once, from the top, without the framework's reader and without
        a limit on nesting: the root element, each of its children, and where each known
        VALUE element starts and ends. What lies inside an element (its text, references,
        deeper elements) is passed over unread; only the tags' names and quoted attributes
        are followed, so a value's contents can never move where the next one starts. */
    class SettingsFileScanner
    {
    public:
        SettingsFileScanner (const juce::uint8* text, size_t size) : s (text), n (size) {}

        SettingsFileScan scan (const std::vector<PX_SettingsFile::Property>& known)
        {
            SettingsFileScan result;
            result.lastOfName.resize (known.size());

            // Before the root: white space, comments and processing instructions only, as
            // for the framework's reader.
            for (;;)
            {
                while (i < n && isSpace (s[i]))
                    ++i;

                if (i >= n || s[i] != '<')
                    return result;

                const auto markup = passMarkup (false, result);

                if (markup == Markup::stop)
                    return result;

                if (markup == Markup::none)
                    break;
            }

            result.rootStart = i;
            Tag tag;

            if (! readTag (tag) || ! equals (tag.name, settingsFileRootTag))
                return result;

            if (tag.selfClosing)
            {
                result.result = SettingsFileScan::Result::document;
                return result;
            }

            size_t depth = 1;
            bool valueOpen = false;
            int valueName = -1;   // index into known, or -1
            SettingsFileEntry entry;

            auto closeValue = [&] (size_t end) {
                ++result.numValues;
                entry.element.end = end;

                if (valueName >= 0)
                    result.lastOfName[(size_t) valueName] = entry;
            };

            while (i < n)
            {
                if (s[i] != '<')
                {
                    ++i;
                    continue;
                }

                if (const auto markup = passMarkup (true, result); markup != Markup::none)
                {
                    if (markup == Markup::stop)
                        return result;

                    continue;
                }

                if (startsWith (i, "</"))
                {
                    // The framework's reader takes any end tag as the end of the open element.
                    const auto close = find (i + 2, ">");

                    if (close == notFound)
                        return result;

                    i = close + 1;
                    --depth;

                    if (depth == 1 && valueOpen)
                    {
                        closeValue (i);
                        valueOpen = false;
                    }

                    if (depth == 0)
                    {
                        result.result = SettingsFileScan::Result::document;
                        return result;
                    }

                    continue;
                }

                const auto tagStart = i;

                if (! readTag (tag))
                    return result;

                if (depth == 1 && equals (tag.name, settingsFileValueTag))
                {
                    entry = {};
                    entry.element.start = tagStart;
                    entry.rawValue = tag.rawValue;
                    entry.hasRawValue = tag.hasRawValue;
                    entry.selfClosing = tag.selfClosing;
                    valueName = -1;

                    for (size_t k = 0; k < known.size() && tag.hasName; ++k)
                        if (equals (tag.nameValue, known[k].name))
                            valueName = (int) k;

                    if (tag.selfClosing)
                    {
                        closeValue (i);
                        continue;
                    }

                    valueOpen = true;
                }

                if (! tag.selfClosing)
                    ++depth;
            }

            return result;
        }

    private:
        static constexpr size_t notFound = ~(size_t) 0;

        struct Tag
        {
            SettingsFileSlice name;
            SettingsFileSlice nameValue;   // the raw value of the attribute "name"
            SettingsFileSlice rawValue;    // the raw value of the attribute "val"
            bool hasName = false;
            bool hasRawValue = false;
            bool selfClosing = false;
        };

        static bool isSpace (juce::uint8 c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }
        static bool isNameChar (juce::uint8 c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool startsWith (size_t at, const char* prefix) const noexcept
        {
            for (size_t k = 0; prefix[k] != 0; ++k)
                if (at + k >= n || s[at + k] != (juce::uint8) prefix[k])
                    return false;

            return true;
        }

        size_t find (size_t from, const char* what) const noexcept
        {
            const auto first = (juce::uint8) what[0];

            for (size_t k = from; k < n; ++k)
                if (s[k] == first && startsWith (k, what))
                    return k;

            return notFound;
        }

        bool equals (SettingsFileSlice slice, const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return slice.length() == length && std::memcmp (s + slice.start, text, length) == 0;
        }

        /** A comment, character data or processing instruction at i, passed over whole;
            false when it does not end. */
        bool skipSection() noexcept
        {
            struct Section
            {
                const char* open;
                const char* close;
            };
            static constexpr Section sections[] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };

            for (const auto& section : sections)
            {
                if (startsWith (i, section.open))
                {
                    const auto end = find (i + std::strlen (section.open), section.close);

                    if (end == notFound)
                        return false;

                    i = end + std::strlen (section.close);
                    return true;
                }
            }

            return false;
        }

        enum class Markup
        {
            none,     // no markup at i
            passed,   // passed over whole
            stop      // the walk ends here: a declaration, or a section that does not end
        };

        /** At i: passes a comment, a processing instruction or, inside the root, character
            data; any other declaration is one the file may not hold, and marks the result. */
        Markup passMarkup (bool insideRoot, SettingsFileScan& result) noexcept
        {
            if (startsWith (i, "<!--") || startsWith (i, "<?") || (insideRoot && startsWith (i, "<![CDATA[")))
                return skipSection() ? Markup::passed : Markup::stop;

            if (startsWith (i, "<!"))
            {
                result.result = SettingsFileScan::Result::declaration;
                return Markup::stop;
            }

            return Markup::none;
        }

        void skipSpace() noexcept
        {
            while (i < n && isSpace (s[i]))
                ++i;
        }

        SettingsFileSlice readName() noexcept
        {
            const auto start = i;

            while (i < n && isNameChar (s[i]))
                ++i;

            return { start, i };
        }

        /** A start tag at i ("<"): its name, the raw values of its attributes "name" and
            "val" and whether it closes itself; i moves past it. */
        bool readTag (Tag& tag) noexcept
        {
            tag = {};
            ++i;
            skipSpace();
            tag.name = readName();

            if (tag.name.length() == 0)
                return false;

            for (;;)
            {
                skipSpace();

                if (i >= n)
                    return false;

                if (startsWith (i, "/>"))
                {
                    i += 2;
                    tag.selfClosing = true;
                    return true;
                }

                if (s[i] == '>')
                {
                    ++i;
                    return true;
                }

                const auto attribute = readName();
                skipSpace();

                if (attribute.length() == 0 || i >= n || s[i] != '=')
                    return false;

                ++i;
                skipSpace();

                if (i >= n || (s[i] != '"' && s[i] != '\''))
                    return false;

                const auto quote = s[i++];
                const auto valueStart = i;

                while (i < n && s[i] != quote)
                    ++i;

                if (i >= n)
                    return false;

                if (equals (attribute, settingsFileNameAttribute))
                {
                    tag.nameValue = { valueStart, i };
                    tag.hasName = true;
                }
                else if (equals (attribute, settingsFileValueAttribute))
                {
                    tag.rawValue = { valueStart, i };
                    tag.hasRawValue = true;
                }

                ++i;
            }
        }

        const juce::uint8* s;
        size_t n;
        size_t i = 0;
    };

    /** The value one known VALUE element carries, as the framework's properties file reads
        it (a child element's text, else "val"); false when the element cannot be read. */
    bool settingsFileReadValue (const PX_SettingsFile::Property& property, const juce::uint8* s, const SettingsFileEntry& entry,
                                juce::String& value)
    {
        const auto length = entry.element.length();

        if (length > property.maxBytes)
            return false;

        const bool isMemoryBlock = property.kind == PX_SettingsFile::Kind::memoryBlockText
                                   || property.kind == PX_SettingsFile::Kind::binaryXmlBlock;

        if (isMemoryBlock)
        {
            // The memory-block form needs no escaping and is never an element: it is taken as
            // it stands, without the reader, however long it is. It is plain ASCII: a reference
            // in it is no text of ours, and a byte above 0x7F (no UTF-8 the reader checked)
            // would be decoded into characters that are not in the file.
            if (! entry.selfClosing || ! entry.hasRawValue)
                return false;

            const auto* raw = s + entry.rawValue.start;

            if (std::any_of (raw, raw + entry.rawValue.length(), [] (juce::uint8 c) { return c == '&' || c > 0x7f; }))
                return false;

            value = juce::String::fromUTF8 (reinterpret_cast<const char*> (raw), (int) entry.rawValue.length());
            return true;
        }

        // The element alone goes to the reader.
        const auto element = PX_XmlReader::parse (s + entry.element.start, length);

        if (element == nullptr || element->getTagName() != settingsFileValueTag
            || element->getStringAttribute (settingsFileNameAttribute) != property.name)
            return false;

        value = element->getFirstChildElement() != nullptr ? PX_XmlWriter::toText (*element->getFirstChildElement())
                                                           : element->getStringAttribute (settingsFileValueAttribute);
        return true;
    }

    size_t settingsFileSizeLimit (const std::vector<PX_SettingsFile::Property>& known)
    {
        auto total = settingsFileDocumentBytes;

        for (const auto& property : known)
            total += property.maxBytes + settingsFileBytesAroundValue;

        return std::max (total, PX_SettingsFile::minFileSizeLimit);
    }
}

//==============================================================================
struct PX_SettingsFile::Reading
{
    Outcome outcome = Outcome::unreadable;
    juce::StringPairArray values;   // the known values that pass their checks, in the file's order
    juce::StringArray dropped;      // the known names whose values do not
    int numValues = 0;              // every VALUE element
    juce::MemoryBlock bytes;        // the file as it was read
    juce::uint64 hash = 0;
};

//==============================================================================
PX_SettingsFile::PX_SettingsFile (const juce::File& f, std::vector<Property> knownProperties, const juce::String& lockName,
                                  const PX_MillisecondClock& clock)
    : file (f),
      known (std::move (knownProperties)),
      maxFileSize (settingsFileSizeLimit (known)),
      processLock (lockName, f.getParentDirectory(), clock)
{
}

PX_SettingsFile::~PX_SettingsFile()
{
    stopTimer();
}

const PX_SettingsFile::Property* PX_SettingsFile::findProperty (const juce::String& name) const
{
    for (const auto& property : known)
        if (name == property.name)
            return &property;

    return nullptr;
}

PX_SettingsFile::Reading PX_SettingsFile::read() const
{
    Reading reading;
    auto contents = PX_PlainFile::read (file, maxFileSize);

    if (contents.status == PX_PlainFile::Status::missing)
    {
        reading.outcome = Outcome::missing;
        return reading;
    }

    if (contents.status != PX_PlainFile::Status::read)
        return reading;

    reading.bytes = std::move (contents.bytes);
    reading.hash = settingsFileHash (reading.bytes.getData(), reading.bytes.getSize());

    const auto* s = static_cast<const juce::uint8*> (reading.bytes.getData());
    auto size = reading.bytes.getSize();

    // A byte-order mark, as an editor may put before the text, is no part of the document.
    if (size >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
    {
        s += 3;
        size -= 3;
    }

    const auto scan = SettingsFileScanner (s, size).scan (known);

    if (scan.result != SettingsFileScan::Result::document)
        return reading;

    // A header that names another encoding: the file's bytes are not what they seem. What
    // stands before the root is read with an empty element behind it.
    if (scan.rootStart > 0)
    {
        std::string prolog (reinterpret_cast<const char*> (s), scan.rootStart);
        prolog += "<x/>";

        if (PX_XmlReader::parse (prolog.data(), prolog.size()) == nullptr)
            return reading;
    }

    std::vector<size_t> order;

    for (size_t k = 0; k < known.size(); ++k)
        if (scan.lastOfName[k].element.end > 0)
            order.push_back (k);

    std::sort (order.begin(), order.end(),
               [&] (size_t a, size_t b) { return scan.lastOfName[a].element.start < scan.lastOfName[b].element.start; });

    for (auto k : order)
    {
        juce::String value;

        if (settingsFileReadValue (known[k], s, scan.lastOfName[k], value) && isAcceptableValue (known[k], value))
            reading.values.set (known[k].name, value);
        else
            reading.dropped.add (known[k].name);
    }

    reading.numValues = scan.numValues;
    reading.outcome = Outcome::loaded;
    return reading;
}

PX_SettingsFile::Outcome PX_SettingsFile::load()
{
    // Writers replace the file in one step, so it can be read without the lock; but then
    // nothing may be written back. The inter-process lock is always entered before the set's
    // own, as save() does while the set stays free to change.
    const bool locked = enterLockForUse();
    const auto leave = [this, locked] { if (locked) processLock.exit(); };
    const juce::ScopedLock sl (getLock());

    droppedNames.clear();
    keptCopy = juce::File();

    auto reading = read();

    if (reading.outcome == Outcome::missing)
    {
        unreadableFileInPlace = false;
        stored.clear();
        ownView.clear();
        storedHash = 0;
        leave();
        return Outcome::missing;
    }

    if (reading.outcome == Outcome::unreadable)
    {
        unreadableFileInPlace = true;
        leave();
        return Outcome::unreadable;
    }

    auto& all = getAllProperties();
    all.clear();
    all.addArray (reading.values);
    stored = reading.values;
    ownView = reading.values;
    storedHash = reading.hash;
    droppedNames = reading.dropped;
    unreadableFileInPlace = false;

    // Names it does not know, given twice or dropped go when the file is next written.
    needsWriting = reading.numValues != reading.values.size();

    // A value that failed is left out at once, so that no later start meets it again; the
    // file as it was is kept first, so nothing of it is lost.
    if (! droppedNames.isEmpty() && locked && getWritability() == PX_PlainFile::Writability::writable)
    {
        keptCopy = keepBeside (reading.bytes);

        if (keptCopy != juce::File() && write (reading.values))
            needsWriting = false;
    }

    leave();
    return Outcome::loaded;
}

juce::String PX_SettingsFile::readCurrentValue (const juce::String& name)
{
    const bool locked = processLock.enterWithin (lockWaitLimitMs) == PX_InterProcessLock::Entry::entered;
    const juce::ScopedLock sl (getLock());
    const auto reading = read();

    if (locked)
        processLock.exit();

    return reading.values[name];
}

juce::String PX_SettingsFile::getStoredValue (const juce::String& name) const
{
    const juce::ScopedLock sl (getLock());
    return (asksBeforeReplacingOthers ? ownView : stored)[name];
}

bool PX_SettingsFile::hasStoredValue (const juce::String& name) const
{
    const juce::ScopedLock sl (getLock());
    return (asksBeforeReplacingOthers ? ownView : stored).containsKey (name);
}

juce::File PX_SettingsFile::nextSetAsideFile() const
{
    // "<name>.unreadable" counts as 1, "<name>(N).unreadable" as N; the next takes the number
    // after the highest, so the numbers tell the order in which they were set aside.
    const auto base = file.getFileName();
    int highest = 0;

    for (const auto& sibling : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, base + "*" + settingsFileSetAsideSuffix))
    {
        const auto name = sibling.getFileName();

        if (name == base + settingsFileSetAsideSuffix)
        {
            highest = std::max (highest, 1);
            continue;
        }

        const auto middle = name.substring (base.length(), name.length() - (int) std::strlen (settingsFileSetAsideSuffix));

        if (name.startsWith (base) && middle.startsWithChar ('(') && middle.endsWithChar (')')
            && middle.substring (1, middle.length() - 1).containsOnly ("0123456789") && middle.length() > 2 && middle.length() < 12)
            highest = std::max (highest, middle.substring (1, middle.length() - 1).getIntValue());
    }

    const auto number = highest + 1;
    return file.getSiblingFile (number == 1 ? base + settingsFileSetAsideSuffix
                                            : base + "(" + juce::String (number) + ")" + settingsFileSetAsideSuffix);
}

void PX_SettingsFile::removeOldSetAsideFiles (int numToKeep) const
{
    const auto base = file.getFileName();
    std::vector<std::pair<int, juce::File>> numbered;

    for (const auto& sibling : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, base + "*" + settingsFileSetAsideSuffix))
    {
        const auto name = sibling.getFileName();
        const auto middle = name.substring (base.length(), name.length() - (int) std::strlen (settingsFileSetAsideSuffix));
        const auto digits = middle.substring (1, middle.length() - 1);

        if (name == base + settingsFileSetAsideSuffix)
            numbered.emplace_back (1, sibling);
        else if (name.startsWith (base) && middle.startsWithChar ('(') && middle.endsWithChar (')') && digits.isNotEmpty()
                 && digits.containsOnly ("0123456789") && digits.length() < 10)
            numbered.emplace_back (digits.getIntValue(), sibling);
    }

    std::sort (numbered.begin(), numbered.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    // Only files go: a folder that once stood in the settings file's place is the user's.
    for (size_t k = (size_t) std::max (0, numToKeep); k < numbered.size(); ++k)
        if (! numbered[k].second.isDirectory())
            numbered[k].second.deleteFile();
}

juce::File PX_SettingsFile::keepBeside (const juce::MemoryBlock& bytes)
{
    const auto target = nextSetAsideFile();

    if (! writeWhole (target, bytes.getData(), bytes.getSize()))
        return {};

    removeOldSetAsideFiles (numSetAsideFilesKept);
    return target;
}

juce::File PX_SettingsFile::setAside()
{
    const auto target = nextSetAsideFile();
    const auto renamed = PX_PlainFile::rename (file, target);

    if (renamed)
        removeOldSetAsideFiles (numSetAsideFilesKept);

    const juce::ScopedLock sl (getLock());
    unreadableFileInPlace = ! renamed;
    return renamed ? target : juce::File();
}

bool PX_SettingsFile::write (const juce::StringPairArray& values)
{
    juce::XmlElement document (settingsFileRootTag);

    for (int i = 0; i < values.size(); ++i)
    {
        const auto& name = values.getAllKeys()[i];
        const auto& value = values.getAllValues()[i];
        auto* element = document.createNewChildElement (settingsFileValueTag);
        element->setAttribute (settingsFileNameAttribute, name);

        // Where the framework would store a value as a child element, so does this; only
        // for a property whose value is XML.
        std::unique_ptr<juce::XmlElement> child;
        const auto* property = findProperty (name);

        if (property != nullptr && property->kind == Kind::xmlElement)
            child = PX_XmlReader::parse (value);

        if (child != nullptr)
            element->addChildElement (child.release());
        else
            element->setAttribute (settingsFileValueAttribute, value);
    }

    juce::MemoryOutputStream text;
    PX_XmlWriter::writeDocument (document, text);

    // Written beside and renamed over the file, so a reader never meets half of it.
    if (! writeWhole (file, text.getData(), text.getDataSize()))
        return false;

    stored = values;
    storedHash = settingsFileHash (text.getData(), text.getDataSize());
    return true;
}

bool PX_SettingsFile::writeWhole (const juce::File& target, const void* data, size_t size)
{
    const auto result = PX_PlainFile::replace (target, data, size);
    lastWriteFoundTheDiskFull = result == PX_PlainFile::WriteResult::diskFull;
    return result == PX_PlainFile::WriteResult::written;
}

PX_SettingsFile::SaveProblem PX_SettingsFile::writeProblem() const
{
    return lastWriteFoundTheDiskFull ? SaveProblem::diskFull : SaveProblem::writeFailed;
}

bool PX_SettingsFile::enterLockForUse()
{
    const auto entry = processLock.enterWithin (lockWaitLimitMs);
    lockAvailable = entry == PX_InterProcessLock::Entry::entered;
    lockHeldElsewhere = entry == PX_InterProcessLock::Entry::busy;
    return lockAvailable;
}

PX_SettingsFile::SaveProblem PX_SettingsFile::findFileProblem() const
{
    if (unreadableFileInPlace)
        return SaveProblem::unreadableFileInPlace;

    switch (getWritability())
    {
        case PX_PlainFile::Writability::writable: return SaveProblem::none;
        case PX_PlainFile::Writability::readOnlyFile: return SaveProblem::readOnlyFile;
        case PX_PlainFile::Writability::folderNotWritable: return SaveProblem::folderNotWritable;
        case PX_PlainFile::Writability::notAFile: return SaveProblem::notAFile;
    }

    return SaveProblem::notAFile;
}

bool PX_SettingsFile::save()
{
    {
        const juce::ScopedLock sl (getLock());
        stopTimer();

        // A save that stops before the lock waited for no one: what it says is the file's.
        lockHeldElsewhere = false;
        lastSaveProblem = savingStopped ? SaveProblem::stopped : findFileProblem();

        if (lastSaveProblem == SaveProblem::none && ! file.getParentDirectory().createDirectory())
            lastSaveProblem = SaveProblem::folderNotWritable;

        if (lastSaveProblem != SaveProblem::none)
            return false;
    }

    // The wait for another holder runs with the set free: the window may store a value
    // meanwhile, and a save on another thread does not stall the message thread.
    if (! enterLockForUse())
    {
        const juce::ScopedLock sl (getLock());
        lastSaveProblem = lockHeldElsewhere ? SaveProblem::lockHeldElsewhere : SaveProblem::lockCannotBeOpened;
        return false;
    }

    struct Leave
    {
        PX_InterProcessLock& lock;
        ~Leave() { lock.exit(); }
    } leave { processLock };

    const juce::ScopedLock sl (getLock());

    // The file may have become read-only, or been told to stay as it is, during the wait.
    lastSaveProblem = savingStopped ? SaveProblem::stopped : findFileProblem();

    if (lastSaveProblem != SaveProblem::none)
        return false;

    lastSaveProblem = SaveProblem::writeFailed;

    // Another instance may have written the file since this one read it: what it holds now
    // stands, except where this instance changed a value since.
    const auto now = read();
    auto theirs = stored;
    const auto& mine = getAllProperties();
    const auto& base = asksBeforeReplacingOthers ? ownView : stored;

    auto changedHere = [&] (const juce::String& name) {
        const bool inMine = mine.containsKey (name);
        return inMine != base.containsKey (name) || (inMine && mine[name] != base[name]);
    };

    const bool changedElsewhere = now.outcome == Outcome::loaded && now.hash != storedHash;

    // What another program wrote stays in the file even after this one saved beside it, and
    // this one's own view does not take it in: the question comes whenever this one changes
    // such a value later, not only at the first save after it.
    if (asksBeforeReplacingOthers && ! replacesOthersOnce
        && settingsFileChangedOnBothSides (base, mine, changedElsewhere ? now.values : stored, changedHere))
    {
        lastSaveProblem = SaveProblem::changedElsewhere;
        return false;
    }

    if (changedElsewhere)
    {
        // A value of it that fails its check is kept with the file as it is, as at a load.
        if (! now.dropped.isEmpty() && keepBeside (now.bytes) == juce::File())
        {
            lastSaveProblem = writeProblem();
            return false;
        }

        theirs = now.values;
    }
    else if (now.outcome == Outcome::unreadable)
    {
        // Something that cannot be read took its place meanwhile: it is kept, not overwritten.
        if (setAside() == juce::File())
        {
            lastSaveProblem = SaveProblem::unreadableFileInPlace;
            return false;
        }
    }

    juce::StringPairArray values;

    for (int i = 0; i < theirs.size(); ++i)
    {
        const auto& name = theirs.getAllKeys()[i];

        if (! changedHere (name))
            values.set (name, theirs.getAllValues()[i]);
        else if (mine.containsKey (name))
            values.set (name, mine[name]);
    }

    for (int i = 0; i < mine.size(); ++i)
    {
        const auto& name = mine.getAllKeys()[i];

        if (! theirs.containsKey (name) && changedHere (name))
            values.set (name, mine.getAllValues()[i]);
    }

    if (! write (values))
    {
        lastSaveProblem = writeProblem();
        return false;
    }

    // What this instance wrote of its own is its view of the file from now on.
    for (int i = 0; i < mine.size(); ++i)
        if (changedHere (mine.getAllKeys()[i]))
            ownView.set (mine.getAllKeys()[i], mine.getAllValues()[i]);

    const auto viewNames = ownView.getAllKeys();

    for (const auto& name : viewNames)
        if (! mine.containsKey (name))
            ownView.remove (juce::StringRef (name));

    // Where the owner asks before replacing another program's changes, the set stays its
    // own (what the window and the instance show); else it now holds what the file holds,
    // another instance's values included.
    if (! asksBeforeReplacingOthers)
    {
        auto& all = getAllProperties();
        all.clear();
        all.addArray (values);
    }

    needsWriting = false;
    replacesOthersOnce = false;
    lastSaveProblem = SaveProblem::none;
    return true;
}

bool PX_SettingsFile::saveIfNeeded()
{
    {
        const juce::ScopedLock sl (getLock());

        if (! needsWriting)
            return true;
    }

    return save();
}

void PX_SettingsFile::stopSaving()
{
    const juce::ScopedLock sl (getLock());
    savingStopped = true;
    stopTimer();
}

void PX_SettingsFile::setAsksBeforeReplacingOthersChanges (bool asks)
{
    const juce::ScopedLock sl (getLock());
    asksBeforeReplacingOthers = asks;
}

void PX_SettingsFile::replaceOthersChangesAtTheNextSave()
{
    const juce::ScopedLock sl (getLock());
    replacesOthersOnce = true;
}

PX_SettingsFile::SaveProblem PX_SettingsFile::getLastSaveProblem() const
{
    const juce::ScopedLock sl (getLock());
    return lastSaveProblem;
}

void PX_SettingsFile::setSaveDelay (int milliseconds)
{
    saveDelayMs = milliseconds;
}

void PX_SettingsFile::propertyChanged()
{
    {
        const juce::ScopedLock sl (getLock());
        needsWriting = true;
    }

    if (saveDelayMs >= 0)
        startTimer (juce::jmax (1, saveDelayMs));
}

void PX_SettingsFile::timerCallback()
{
    saveIfNeeded();
}

bool PX_SettingsFile::isAcceptableValue (const Property& property, const juce::String& value)
{
    const auto bytes = value.getNumBytesAsUTF8();

    // What the framework writes for a value it has none of (an XML element that is null).
    if (bytes == 0)
        return true;

    if (bytes > property.maxBytes)
        return false;

    switch (property.kind)
    {
        case Kind::memoryBlockText:
            return isMemoryBlockText (value);

        case Kind::binaryXmlBlock:
        {
            juce::MemoryBlock block;

            if (! isMemoryBlockText (value) || ! block.fromBase64Encoding (value))
                return false;

            // The block's XML is read when its owner reads it: it must read then.
            const auto xml = PX_XmlReader::textOfBinaryXml (block.getData(), block.getSize());
            return xml.data == nullptr || PX_XmlReader::parse (xml.data, xml.size) != nullptr;
        }

        case Kind::xmlElement:
        {
            // Text beside child elements is no value the framework writes: it comes from a
            // damaged or forged file.
            const auto element = PX_XmlReader::parse (value);
            return element != nullptr && element->getTagName() == juce::String (property.xmlTag) && ! settingsFileHoldsMixedContent (*element);
        }

        case Kind::text:
            return true;
    }

    return false;
}

bool PX_SettingsFile::isMemoryBlockText (const juce::String& text)
{
    // "<decimal byte count>.<six bits a character>": a count that is not a plain number or
    // that the characters cannot fill comes from a damaged file and would only make the
    // decoder allocate for nothing. Read byte by byte: the text may take megabytes.
    const auto* s = text.toRawUTF8();
    const auto n = text.getNumBytesAsUTF8();
    size_t dot = 0;

    while (dot < n && s[dot] != '.')
        ++dot;

    if (dot == 0 || dot > 9 || dot >= n)
        return false;

    juce::int64 count = 0;

    for (size_t k = 0; k < dot; ++k)
    {
        if (s[k] < '0' || s[k] > '9')
            return false;

        count = count * 10 + (s[k] - '0');
    }

    for (size_t k = dot + 1; k < n; ++k)
        if (! settingsFileIsMemoryBlockCharacter (s[k]))
            return false;

    return count <= (juce::int64) (n - dot - 1) * 6 / 8 + 1;
}
