#pragma once

#include <JuceHeader.h>
#include <vector>

#include "platform/PX_PlainFile.h"
#include "plugin/PX_XmlTextGuard.h"

/** A settings file in the framework's properties-file form (a "PROPERTIES" element of
    "VALUE" elements, each a name and a value): the plug-in's own, and the one the
    Standalone's window keeps its audio set-up in.

    The framework's own properties file cannot be given such a file safely: it reads the
    file itself (a FIFO blocks it, a device never ends, the first 8,192 bytes are parsed
    apart and may end inside a character), inserts each name with a linear search, saves
    the file the moment it is opened and parses every value as XML when it saves (a value
    holding an escaped document recurses without end). So the file is read here once,
    whole, and checked by the XML gate; only the properties its owner knows are kept, each
    checked before anything else sees it, and only they go to the framework's XML reader,
    which then never meets the rest. The file is written in the very form the framework
    writes, so either can read what the other wrote.

    The set is a juce::PropertySet, so the framework's Standalone window can use it as it
    would use a properties file. */
class PX_SettingsFile : public juce::PropertySet,
                        private juce::Timer
{
public:
    /** Larger than any settings file either owner writes. */
    static constexpr size_t maxFileSize = PX_XmlTextGuard::maxTextSize;

    /** What a known property's value must be for the file to be read. */
    enum class Kind
    {
        memoryBlockText,   // the framework's memory-block text form ("<count>.<characters>")
        xmlElement,        // one element of the given tag, text the XML gate takes
        text               // any text
    };

    struct Property
    {
        const char* name;
        Kind kind;
        /** The most bytes its VALUE element may take in the file, as written there. Bounding
            each one bounds the work of reading it: the framework's reader appends each
            character reference to its text one at a time, copying the text each time. */
        size_t maxBytes;
        /** The element's tag, for Kind::xmlElement. */
        const char* xmlTag = nullptr;
    };

    PX_SettingsFile (const juce::File& file, std::vector<Property> knownProperties);
    ~PX_SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    enum class Outcome
    {
        loaded,       // the known properties that the file holds were taken
        missing,      // there is no file: nothing was taken
        unreadable    // nothing was taken: not a regular file, too large, refused by the
                      // gate, not a properties document, or a known value that fails its check
    };

    /** Reads the file, whole, once: its known properties replace those of the set; names
        the owner does not know are dropped (and go at the next save). */
    Outcome load();

    /** Renames a file that could not be read (or whose contents its owner refuses) beside
        itself ("<name>.unreadable", or a free variant of it), so nothing of it is lost and
        it is not met again. The new file, or File() when it could not be renamed: then it
        is never overwritten by save(). */
    juce::File setAside();

    /** Whether save() can write the file now. A file made read-only is never replaced. */
    PX_PlainFile::Writability getWritability() const { return PX_PlainFile::getWritability (file); }

    /** Writes the set in the framework's properties-file form (a Kind::xmlElement value as
        a child element, every other as the attribute "val"), replacing the file in one step.
        False when it cannot be written (getWritability), when a file that could not be
        read stands there, or when writing fails. */
    bool save();
    /** save() when a property changed since the last load or save. */
    bool saveIfNeeded();
    bool needsToBeSaved() const;

    /** With a delay of 0 or more, a change is saved that many milliseconds later on the
        message thread, as the framework's properties file does; by default (-1) changes wait
        for save(). */
    void setSaveDelay (int milliseconds);

    /** Whether a known property's value passes its check: what load() asks of each one. */
    static bool isAcceptableValue (const Property& property, const juce::String& value);

    /** The framework's memory-block text form, with a count its characters can fill. */
    static bool isMemoryBlockText (const juce::String& text);

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    const Property* findProperty (const juce::String& name) const;

    const juce::File file;
    const std::vector<Property> known;
    bool needsWriting = false;
    bool unreadableFileInPlace = false;   // load() refused it and it was not set aside
    bool loading = false;                 // load() fills the set: no change to save
    int saveDelayMs = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SettingsFile)
};
