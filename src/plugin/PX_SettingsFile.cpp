#include "plugin/PX_SettingsFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
    const char* const settingsFileRootTag = "PROPERTIES";
    const char* const settingsFileValueTag = "VALUE";
    const char* const settingsFileNameAttribute = "name";
    const char* const settingsFileValueAttribute = "val";

    /** A character of the framework's memory-block text form after its full stop. */
    bool settingsFileIsMemoryBlockCharacter (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+';
    }

    /** Where one VALUE element lies in the file's text: [start, end). */
    struct SettingsFileSlice
    {
        size_t start = 0;
        size_t end = 0;
    };

    /** The VALUE elements of the root that carry a known name: the last of each name, as the
        framework keeps the last (indexed like the known list; end 0 for none). */
    struct SettingsFileScan
    {
        bool isPropertiesDocument = false;
        std::vector<SettingsFileSlice> lastOfName;
        int numValues = 0;   // every VALUE element of the root
    };

    class SettingsFileScanner
    {
    public:
        SettingsFileScanner (const juce::uint8* text, size_t size) : s (text), n (size) {}

        /** Walks text that the XML gate took (so every tag is a name, quoted attributes and
            an end, every section is closed and the nesting is shallow) once, from the top:
            the root element, then each of its children. */
        SettingsFileScan scan (const std::vector<PX_SettingsFile::Property>& known)
        {
            SettingsFileScan result;
            result.lastOfName.resize (known.size());

            int depth = 0;
            bool rootSeen = false;
            bool valueOpen = false;
            size_t valueStart = 0;
            int valueName = -1;   // index into known, or -1

            auto closeValue = [&] (size_t end) {
                ++result.numValues;

                if (valueName >= 0)
                    result.lastOfName[(size_t) valueName] = { valueStart, end };
            };

            while (i < n)
            {
                if (s[i] != '<')
                {
                    // Before the root only white space may stand, as for the framework's reader.
                    if (! rootSeen && ! isSpace (s[i]))
                        return result;

                    ++i;
                    continue;
                }

                if (skipSection ("<!--", "-->") || skipSection ("<![CDATA[", "]]>") || skipSection ("<?", "?>"))
                    continue;

                if (startsWith (i, "</"))
                {
                    const auto close = find (i + 2, ">");

                    if (close == notFound || depth == 0)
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
                        result.isPropertiesDocument = true;
                        return result;
                    }

                    continue;
                }

                const auto tagStart = i;
                Tag tag;

                if (! readTag (tag))
                    return result;

                if (! rootSeen)
                {
                    rootSeen = true;

                    if (! equals (tag.name, settingsFileRootTag))
                        return result;

                    if (tag.selfClosing)
                    {
                        result.isPropertiesDocument = true;
                        return result;
                    }

                    depth = 1;
                    continue;
                }

                if (depth == 1 && equals (tag.name, settingsFileValueTag))
                {
                    valueStart = tagStart;
                    valueName = -1;

                    for (size_t k = 0; k < known.size() && tag.nameValue.end > 0; ++k)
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
            for (size_t k = from; k < n; ++k)
                if (startsWith (k, what))
                    return k;

            return notFound;
        }

        bool equals (SettingsFileSlice slice, const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return slice.end - slice.start == length && std::memcmp (s + slice.start, text, length) == 0;
        }

        bool skipSection (const char* open, const char* close) noexcept
        {
            if (! startsWith (i, open))
                return false;

            const auto end = find (i + std::strlen (open), close);
            i = end == notFound ? n : end + std::strlen (close);
            return true;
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

        /** A start tag at i ("<"): its name, the raw value of its attribute "name" and
            whether it closes itself; i moves past it. */
        bool readTag (Tag& tag) noexcept
        {
            ++i;
            skipSpace();
            tag.name = readName();

            if (tag.name.end == tag.name.start)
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

                if (attribute.end == attribute.start || i >= n || s[i] != '=')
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
                    tag.nameValue = { valueStart, i };

                ++i;
            }
        }

        const juce::uint8* s;
        size_t n;
        size_t i = 0;
    };
}

//==============================================================================
PX_SettingsFile::PX_SettingsFile (const juce::File& f, std::vector<Property> knownProperties)
    : file (f), known (std::move (knownProperties))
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

PX_SettingsFile::Outcome PX_SettingsFile::load()
{
    const juce::ScopedLock sl (getLock());

    unreadableFileInPlace = true;
    auto contents = PX_PlainFile::read (file, maxFileSize);

    if (contents.status == PX_PlainFile::Status::missing)
    {
        unreadableFileInPlace = false;
        return Outcome::missing;
    }

    if (contents.status != PX_PlainFile::Status::read)
        return Outcome::unreadable;

    const auto* s = static_cast<const juce::uint8*> (contents.bytes.getData());
    auto size = contents.bytes.getSize();

    if (size >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
    {
        s += 3;
        size -= 3;
    }

    if (! PX_XmlTextGuard::isSafeText (s, size))
        return Outcome::unreadable;

    const auto scan = SettingsFileScanner (s, size).scan (known);

    if (! scan.isPropertiesDocument)
        return Outcome::unreadable;

    // Only the known VALUE elements, each within its bound, go to the framework's reader:
    // a document of them alone, in the file's order.
    std::vector<SettingsFileSlice> slices;

    for (size_t k = 0; k < known.size(); ++k)
    {
        const auto slice = scan.lastOfName[k];

        if (slice.end == 0)
            continue;

        const auto length = slice.end - slice.start;

        if (length > known[k].maxBytes)
            return Outcome::unreadable;

        // The memory-block form needs no escaping: a reference in it is no text of ours.
        if (known[k].kind == Kind::memoryBlockText && std::memchr (s + slice.start, '&', length) != nullptr)
            return Outcome::unreadable;

        slices.push_back (slice);
    }

    std::sort (slices.begin(), slices.end(), [] (auto a, auto b) { return a.start < b.start; });

    std::string document ("<PROPERTIES>");

    for (const auto& slice : slices)
        document.append (reinterpret_cast<const char*> (s + slice.start), slice.end - slice.start);

    document.append ("</PROPERTIES>");

    const auto root = juce::parseXML (juce::String::fromUTF8 (document.data(), (int) document.size()));

    if (root == nullptr)
        return Outcome::unreadable;

    juce::StringPairArray taken;

    // As the framework's properties file reads them: a child element's text, else "val".
    for (auto* element : root->getChildWithTagNameIterator (settingsFileValueTag))
    {
        const auto name = element->getStringAttribute (settingsFileNameAttribute);
        const auto* property = findProperty (name);
        const auto value = element->getFirstChildElement() != nullptr
                               ? element->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                               : element->getStringAttribute (settingsFileValueAttribute);

        if (property == nullptr || ! isAcceptableValue (*property, value))
            return Outcome::unreadable;

        taken.set (name, value);
    }

    auto& all = getAllProperties();
    all.clear();
    all.addArray (taken);

    unreadableFileInPlace = false;
    // Names it does not know, or given twice, go when the file is next written.
    needsWriting = scan.numValues != taken.size();
    return Outcome::loaded;
}

juce::File PX_SettingsFile::setAside()
{
    auto target = file.getSiblingFile (file.getFileName() + ".unreadable");

    if (target.exists())
        target = target.getNonexistentSibling (true);

    const auto renamed = PX_PlainFile::rename (file, target);

    const juce::ScopedLock sl (getLock());
    unreadableFileInPlace = ! renamed;
    return renamed ? target : juce::File();
}

bool PX_SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (unreadableFileInPlace || getWritability() != PX_PlainFile::Writability::writable)
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (settingsFileRootTag);
    const auto& all = getAllProperties();

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& name = all.getAllKeys()[i];
        const auto& value = all.getAllValues()[i];
        auto* element = document.createNewChildElement (settingsFileValueTag);
        element->setAttribute (settingsFileNameAttribute, name);

        // Where the framework would store a value as a child element, so does this; it
        // parses only what the gate takes, and only for a property whose value is XML.
        std::unique_ptr<juce::XmlElement> child;
        const auto* property = findProperty (name);

        if (property != nullptr && property->kind == Kind::xmlElement
            && PX_XmlTextGuard::isSafeText (value.toRawUTF8(), value.getNumBytesAsUTF8()))
            child = juce::parseXML (value);

        if (child != nullptr)
            element->addChildElement (child.release());
        else
            element->setAttribute (settingsFileValueAttribute, value);
    }

    if (! document.writeTo (file, {}))
        return false;

    needsWriting = false;
    return true;
}

bool PX_SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

bool PX_SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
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

    switch (property.kind)
    {
        case Kind::memoryBlockText:
            return bytes <= property.maxBytes && isMemoryBlockText (value);

        case Kind::xmlElement:
        {
            if (bytes > property.maxBytes || ! PX_XmlTextGuard::isSafeText (value.toRawUTF8(), bytes))
                return false;

            const auto element = juce::parseXML (value);
            return element != nullptr && element->hasTagName (property.xmlTag);
        }

        case Kind::text:
            return bytes <= property.maxBytes;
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
