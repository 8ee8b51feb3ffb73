#pragma once

#include <JuceHeader.h>
#include "core/programs/PX_SettingsState.h"
#include <array>
#include <memory>

class IfcProcessor;
class IfcAppManager;
namespace lumoHotKeys
{
    class HotKeyManager;
}

/** The editor-state block: what the window remembers on this machine from one opening to
    the next (favourite folders, the active favourite, links, scrolling, drag style, the
    six list row heights and the hot-key records). The block is the framework's binary XML
    form of the element "HL_PLUGIN_EDITORSETTINGS" followed by the hot keys' raw records:

        0      4  the framework's binary-XML marker 0x21324356, little-endian
        4      4  n, the byte count of the XML text, little-endian
        8      n  the XML text, UTF-8
        8 + n  1  a zero byte
        9 + n  r  r = "hotKeysRawDataSize" bytes of 151-byte hot-key records

    The block comes from a file on disk, so every length in it is checked before a byte
    is read: records that do not lie wholly inside the block are ignored, and a damaged
    XML part gives the defaults. The class is headless so the layout can be tested without
    a window; PX_Editor's loadEditorState and saveEditorState drive it. */
class PX_EditorStateBlock
{
public:
    static constexpr int numFavourites = 10;
    static constexpr int numRowHeights = 6;
    static constexpr int hotKeyRecordSize = 151;
    /** The longest favourite path taken, in characters: the system opens no path of more
        than 4,096 bytes. */
    static constexpr int maxPathLength = 4096;
    static constexpr int minRowHeight = PX_SettingsState::minRowHeight;
    static constexpr int maxRowHeight = PX_SettingsState::maxRowHeight;
    static constexpr const char* tagName = "HL_PLUGIN_EDITORSETTINGS";

    /** Row heights in the order of the element's attributes. */
    enum RowHeight
    {
        singleList = 0,
        multiList,
        multipartList,
        clipboardList,
        undoList,
        fileList
    };

    /** The settings the element holds. */
    struct Values
    {
        /** Full paths; an empty entry stands for the current working directory. */
        std::array<juce::String, numFavourites> favourites;
        int activeFavourite = 0;
        bool fileBrowserLinked = true;
        bool editPagesLinked = true;
        bool reverseScrolling = false;
        int sliderDragStyle = 3;
        std::array<int, numRowHeights> rowHeights {};
    };

    /** What loadDefaults applies: every favourite the working directory, both
        links on, scrolling not reversed, drag style 0 (circular), row heights 0. */
    static Values defaults();

    /** The element; "hotKeysRawDataSize" carries the byte count of the records. */
    static std::unique_ptr<juce::XmlElement> createElement (const Values& values, int hotKeysRawDataSize);

    /** Reads the element into values. False (values untouched) for null or another tag.
        A missing attribute takes its default, and so does a favourite path that is not
        storable (isStorablePath); a favourite number outside 0 to 9 becomes 0,
        a drag style outside 0 to 3 becomes 3 and row heights are kept within -7 to 7.
        hotKeysRawDataSize gets the attribute (0 when missing). */
    static bool readElement (const juce::XmlElement* element, Values& values, int& hotKeysRawDataSize);

    /** The r bytes of hot-key records behind the XML part of the block. False (records
        empty) when r is not positive, not a whole number of records, or the records do
        not lie wholly inside the block. */
    static bool extractHotKeyRecords (const juce::MemoryBlock& block, int hotKeysRawDataSize, juce::MemoryBlock& records);

    /** The whole block from an element's binary form and the records. */
    static void appendHotKeyRecords (juce::MemoryBlock& block, const juce::MemoryBlock& records);

    /** The working directory's full path when the entry is empty. */
    static juce::String resolveFavourite (const juce::String& path);

    /** Whether a favourite path can be kept in the block: at most maxPathLength characters,
        each a character (PX_NameText::isCharacter). A folder name's bytes may decode to a
        code point beyond U+10FFFF, which the XML writer puts down as a reference that no
        reader takes; such a path in the block would lose the whole block at the next load,
        and changed into anything else it would name another folder. So it is not kept. */
    static bool isStorablePath (const juce::String& path);

    //==============================================================================
    // The favourites below are the window's list of ten paths.

    /** Reads the processor's block into the settings record, the application manager,
        the hot keys and favourites; defaults when the block is empty or unreadable.
        Sends the settings record's change notice. */
    static void load (IfcProcessor& processor, IfcAppManager& manager, lumoHotKeys::HotKeyManager& hotKeys,
                      juce::StringArray& favourites);
    /** Applies the defaults; theme and window size are left as they are. */
    static void loadDefaults (IfcProcessor& processor, juce::StringArray& favourites);
    /** Rewrites the processor's block from the current settings. */
    static void save (IfcProcessor& processor, IfcAppManager& manager, lumoHotKeys::HotKeyManager& hotKeys,
                      const juce::StringArray& favourites);

private:
    PX_EditorStateBlock() = delete;
};
