#include "editor/window/PX_EditorStateBlock.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/utils/PX_NameText.h"
#include "services/hotkeys/HotKeyManager.h"

static_assert (PX_EditorStateBlock::hotKeyRecordSize == lumoHotKeys::HotKeyManager::recordSize,
               "the block carries the hot-key manager's records");

namespace
{
    const char* const rowHeightAttributes[PX_EditorStateBlock::numRowHeights] = {
        "singleManRowHeight", "multiManRowHeight", "mPartManRowHeight",
        "clipboardRowHeight", "undoManRowHeight", "fileManRowHeight"
    };

    juce::String favouriteAttribute (int i) { return "favDir_" + juce::String (i); }

    /** The block's little-endian 32-bit field at offset; the caller checked the bounds. */
    juce::int32 readInt32 (const juce::MemoryBlock& block, size_t offset)
    {
        return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    }
}

PX_EditorStateBlock::Values PX_EditorStateBlock::defaults()
{
    Values v;
    v.favourites.fill (juce::File::getCurrentWorkingDirectory().getFullPathName());
    v.sliderDragStyle = 0;
    return v;
}

juce::String PX_EditorStateBlock::resolveFavourite (const juce::String& path)
{
    return path.isEmpty() ? juce::File::getCurrentWorkingDirectory().getFullPathName() : path;
}

bool PX_EditorStateBlock::isStorablePath (const juce::String& path)
{
    int length = 0;

    for (auto p = path.getCharPointer(); ! p.isEmpty(); ++length)
        if (length >= maxPathLength || ! PX_NameText::isCharacter (p.getAndAdvance()))
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> PX_EditorStateBlock::createElement (const Values& values, int hotKeysRawDataSize)
{
    auto e = std::make_unique<juce::XmlElement> (tagName);

    // A path the block cannot carry is written as the default, as reading would take it:
    // every block written here must load again whole. When even the working directory
    // cannot be carried, the entry is written empty, which stands for it as well.
    const auto cwd = resolveFavourite ({});
    const auto fallback = isStorablePath (cwd) ? cwd : juce::String();

    for (int i = 0; i < numFavourites; ++i)
    {
        const auto path = resolveFavourite (values.favourites[(size_t) i]);
        e->setAttribute (favouriteAttribute (i), isStorablePath (path) ? path : fallback);
    }

    e->setAttribute ("lastActiveFavoriteId", values.activeFavourite);
    e->setAttribute ("linkFileBrowser", values.fileBrowserLinked ? 1 : 0);
    e->setAttribute ("linkEditPages", values.editPagesLinked ? 1 : 0);
    e->setAttribute ("reverseControlScrolling", values.reverseScrolling ? 1 : 0);
    e->setAttribute ("sliderDragStyle", values.sliderDragStyle);

    for (int i = 0; i < numRowHeights; ++i)
        e->setAttribute (rowHeightAttributes[i], values.rowHeights[(size_t) i]);

    e->setAttribute ("hotKeysRawDataSize", hotKeysRawDataSize);
    return e;
}

bool PX_EditorStateBlock::readElement (const juce::XmlElement* element, Values& values, int& hotKeysRawDataSize)
{
    if (element == nullptr || element->getTagName() != tagName)
        return false;

    const auto cwd = juce::File::getCurrentWorkingDirectory().getFullPathName();

    // A path longer than any the system opens is no folder: the favourite takes its default,
    // and the window never gets megabytes of path to show. So does one holding a code point
    // that is no character, which the block could not carry on when it is saved again.
    for (int i = 0; i < numFavourites; ++i)
    {
        const auto path = element->getStringAttribute (favouriteAttribute (i), cwd);
        values.favourites[(size_t) i] = isStorablePath (path) ? path : cwd;
    }

    // The number picks one of ten buttons and paths; anything else from a file means the
    // first, the Global Path.
    const int favourite = element->getIntAttribute ("lastActiveFavoriteId", 0);
    values.activeFavourite = juce::isPositiveAndBelow (favourite, numFavourites) ? favourite : 0;

    values.fileBrowserLinked = element->getBoolAttribute ("linkFileBrowser", true);
    values.editPagesLinked = element->getBoolAttribute ("linkEditPages", true);
    values.reverseScrolling = element->getBoolAttribute ("reverseControlScrolling", false);

    const int dragStyle = element->getIntAttribute ("sliderDragStyle", 3);
    values.sliderDragStyle = juce::isPositiveAndNotGreaterThan (dragStyle, 3) ? dragStyle : 3;

    for (int i = 0; i < numRowHeights; ++i)
        values.rowHeights[(size_t) i] = juce::jlimit (minRowHeight, maxRowHeight, element->getIntAttribute (rowHeightAttributes[i], 0));

    hotKeysRawDataSize = element->getIntAttribute ("hotKeysRawDataSize", 0);
    return true;
}

bool PX_EditorStateBlock::extractHotKeyRecords (const juce::MemoryBlock& block, int hotKeysRawDataSize, juce::MemoryBlock& records)
{
    records.reset();

    if (hotKeysRawDataSize <= 0 || hotKeysRawDataSize % hotKeyRecordSize != 0 || block.getSize() < 9)
        return false;

    const auto textLength = readInt32 (block, 4);

    if (textLength <= 0)
        return false;

    // In 64 bits, so no length field can wrap the sum round into the block.
    const auto start = (juce::int64) 9 + textLength;
    const auto end = start + hotKeysRawDataSize;

    if (end > (juce::int64) block.getSize())
        return false;

    records.append (static_cast<const char*> (block.getData()) + start, (size_t) hotKeysRawDataSize);
    return true;
}

void PX_EditorStateBlock::appendHotKeyRecords (juce::MemoryBlock& block, const juce::MemoryBlock& records)
{
    if (records.getSize() > 0)
        block.append (records.getData(), records.getSize());
}

//==============================================================================
namespace
{
    void setFavourites (juce::StringArray& favourites, const PX_EditorStateBlock::Values& v)
    {
        favourites.clearQuick();

        for (auto& path : v.favourites)
            favourites.add (path);
    }
}

void PX_EditorStateBlock::loadDefaults (IfcProcessor& processor, juce::StringArray& favourites)
{
    const auto v = defaults();
    setFavourites (favourites, v);

    auto& settings = processor.getSettings();
    settings.setFileBrowserLinked (v.fileBrowserLinked);
    settings.setEditPagesLinked (v.editPagesLinked);
    // The window size and colour theme are not editor settings: they arrive with the host
    // state, which may already have been applied, so the defaults leave them alone.
    settings.reverseControlScrolling (v.reverseScrolling);
    settings.setSliderDragStyle (v.sliderDragStyle);
    settings.setSingleManagerRowHeight (0);
    settings.setMultiManagerRowHeight (0);
    settings.setMultipartManagerRowHeight (0);
    settings.setClipboardManagerRowHeight (0);
    settings.setUndoManagerRowHeight (0);
    settings.setFileManagerRowHeight (0);
    settings.sendChangeMessage();
}

void PX_EditorStateBlock::load (IfcProcessor& processor, IfcAppManager& manager, lumoHotKeys::HotKeyManager& hotKeys,
                                juce::StringArray& favourites)
{
    auto& block = processor.getLocalSettings();

    if (block.getSize() == 0 || block.getSize() > (size_t) std::numeric_limits<int>::max())
    {
        loadDefaults (processor, favourites);
        return;
    }

    const std::unique_ptr<juce::XmlElement> element (processor.getXMLDataFromBinary (block.getData(), (int) block.getSize()));
    Values v;
    int hotKeysRawDataSize = 0;

    if (! readElement (element.get(), v, hotKeysRawDataSize))
    {
        loadDefaults (processor, favourites);
        return;
    }

    setFavourites (favourites, v);
    manager.setActiveFavouriteFolderId (v.activeFavourite);

    auto& settings = processor.getSettings();
    settings.setFileBrowserLinked (v.fileBrowserLinked);
    settings.setEditPagesLinked (v.editPagesLinked);
    settings.reverseControlScrolling (v.reverseScrolling);
    settings.setSliderDragStyle (v.sliderDragStyle);
    settings.setSingleManagerRowHeight (v.rowHeights[singleList]);
    settings.setMultiManagerRowHeight (v.rowHeights[multiList]);
    settings.setMultipartManagerRowHeight (v.rowHeights[multipartList]);
    settings.setClipboardManagerRowHeight (v.rowHeights[clipboardList]);
    settings.setUndoManagerRowHeight (v.rowHeights[undoList]);
    settings.setFileManagerRowHeight (v.rowHeights[fileList]);

    juce::MemoryBlock records;

    // Records that do not lie wholly inside the block leave the hot keys as they are.
    if (extractHotKeyRecords (block, hotKeysRawDataSize, records))
        hotKeys.restoreHotKeysFromRawData (std::move (records));

    settings.sendChangeMessage();
}

void PX_EditorStateBlock::save (IfcProcessor& processor, IfcAppManager& manager, lumoHotKeys::HotKeyManager& hotKeys,
                                const juce::StringArray& favourites)
{
    auto& block = processor.getLocalSettings();
    block.reset();

    Values v;

    for (int i = 0; i < numFavourites; ++i)
        v.favourites[(size_t) i] = favourites[i];
    v.activeFavourite = manager.getActiveFavouriteFolderId();

    const auto& settings = processor.getSettings();
    v.fileBrowserLinked = settings.getFileBrowserLinked();
    v.editPagesLinked = settings.getEditPagesLinked();
    v.reverseScrolling = settings.isControlScrollingReversed();
    v.sliderDragStyle = settings.getSliderDragStyle();
    v.rowHeights = { settings.getSingleManagerRowHeight(), settings.getMultiManagerRowHeight(),
                     settings.getMultipartManagerRowHeight(), settings.getClipboardManagerRowHeight(),
                     settings.getUndoManagerRowHeight(), settings.getFileManagerRowHeight() };

    // A saved block always carries a complete set of hot keys.
    if (hotKeys.getNumHotKeys() == 0)
        hotKeys.createHotKeys();

    const auto records = hotKeys.getHotKeysRawData();
    const auto element = createElement (v, hotKeys.getHotKeysRawDataSize());
    processor.copyXmlDataToBinary (*element, block);
    appendHotKeyRecords (block, records);
}
