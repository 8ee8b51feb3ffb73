/*
 * Performs a three-way merge of editor-state blocks, each an XML element in binary form followed
 * by hot-key records. Each block is split into those two parts, which are merged separately:
 * attributes are matched by name, records by position. The result is then put together in the same
 * layout, with the record count in the element matching the records appended. An input that cannot
 * be split makes the merge fall back to this instance's own block.
 */
#include "plugin/PX_EditorStateMerge.h"

#include "editor/window/PX_EditorStateBlock.h"
#include "core/utils/PX_XmlReader.h"
#include "core/utils/PX_XmlWriter.h"
#include "services/hotkeys/HotKeyManager.h"

#include <memory>

namespace
{
    // The attribute that carries the records' byte count: it follows the records merged,
    // never either side's own.
    const char* const editorMergeRecordsAttribute = "hotKeysRawDataSize";

    /** The framework compares two empty blocks by handing their null data to memcmp. */
    bool editorMergeSameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    struct EditorMergeParts
    {
        std::unique_ptr<juce::XmlElement> element;
        juce::MemoryBlock records;
    };

    bool editorMergeRead (const juce::MemoryBlock& block, EditorMergeParts& parts)
    {
        parts.element = PX_XmlReader::parseBinaryXml (block.getData(), block.getSize());

        if (parts.element == nullptr || parts.element->getTagName() != PX_EditorStateBlock::tagName)
            return false;

        // A missing count attribute reads as 0, so the block still counts as readable.
        PX_EditorStateBlock::extractHotKeyRecords (block, parts.element->getIntAttribute (editorMergeRecordsAttribute, 0), parts.records);
        return true;
    }

    // Copies one record out; the caller must keep index below the number of whole records, as
    // nothing is checked here.
    juce::MemoryBlock editorMergeRecord (const juce::MemoryBlock& records, size_t index)
    {
        const auto size = (size_t) PX_EditorStateBlock::hotKeyRecordSize;
        return juce::MemoryBlock (static_cast<const char*> (records.getData()) + index * size, size);
    }

    juce::MemoryBlock editorMergeRecords (const juce::MemoryBlock& base, const juce::MemoryBlock& mine, const juce::MemoryBlock& theirs)
    {
        // Nothing changed here, so the other side's records are taken whatever their number.
        if (editorMergeSameBytes (mine, base))
            return theirs;

        const auto size = (size_t) PX_EditorStateBlock::hotKeyRecordSize;

        // Records are matched by position alone, so this needs equal sizes and whole records on
        // all three sides.
        if (mine.getSize() != base.getSize() || mine.getSize() != theirs.getSize() || mine.getSize() % size != 0)
            return mine;

        juce::MemoryBlock merged;

        for (size_t i = 0; i < mine.getSize() / size; ++i)
        {
            const auto mineRecord = editorMergeRecord (mine, i);
            // With base A B, mine X B and theirs A Y, the result is X Y. The conditional yields a
            // temporary block, which the const reference keeps alive until the append.
            const auto& taken = editorMergeSameBytes (mineRecord, editorMergeRecord (base, i)) ? editorMergeRecord (theirs, i) : mineRecord;
            merged.append (taken.getData(), taken.getSize());
        }

        return merged;
    }
}

juce::MemoryBlock PX_EditorStateMerge::merge (const juce::MemoryBlock& base, const juce::MemoryBlock& mine, const juce::MemoryBlock& theirs)
{
    if (theirs.isEmpty() || editorMergeSameBytes (theirs, base))
        return mine;

    EditorMergeParts baseParts, mineParts, theirParts;

    if (! editorMergeRead (mine, mineParts) || ! editorMergeRead (theirs, theirParts) || ! editorMergeRead (base, baseParts))
        return mine;

    // Starting from their element keeps the attributes that only they have; one that is absent
    // from mine is not removed.
    auto& merged = *theirParts.element;

    for (int i = 0; i < mineParts.element->getNumAttributes(); ++i)
    {
        const auto& name = mineParts.element->getAttributeName (i);
        const auto& value = mineParts.element->getAttributeValue (i);

        if (name == editorMergeRecordsAttribute)
            continue;

        // With base 100 and theirs 120, mine at 100 leaves 120 standing, while mine at 90 replaces
        // it. An attribute new in mine is also taken.
        if (! baseParts.element->hasAttribute (name) || baseParts.element->getStringAttribute (name) != value)
            merged.setAttribute (name, value);
    }

    const auto records = editorMergeRecords (baseParts.records, mineParts.records, theirParts.records);
    // Must be set before the element is serialised below, since the count is stored inside it.
    merged.setAttribute (editorMergeRecordsAttribute, (int) records.getSize());

    // Another instance's element, as its file gave it: written by the writer that takes any.
    auto block = PX_XmlWriter::toBinaryXml (merged);
    PX_EditorStateBlock::appendHotKeyRecords (block, records);
    return block;
}

juce::MemoryBlock PX_EditorStateMerge::defaultBlock (IfcProcessor& processor, IfcAppManager& manager)
{
    lumoHotKeys::HotKeyManager hotKeys (processor, manager);
    // The hot keys must exist before their size and raw data are read below.
    hotKeys.createHotKeys();

    const auto element = PX_EditorStateBlock::createElement (PX_EditorStateBlock::defaults(), hotKeys.getHotKeysRawDataSize());
    auto block = PX_XmlWriter::toBinaryXml (*element);
    PX_EditorStateBlock::appendHotKeyRecords (block, hotKeys.getHotKeysRawData());
    return block;
}
