#pragma once

#include <JuceHeader.h>
#include <array>
#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_CtrlPropertySetArray.h"
#include "catalogue/PX_MenuItemData.h"
#include "core/queue/PX_QueuedPositions.h"

/**
    The control catalogue: one entry for every control of the plug-in, in a fixed order
    that never changes while the plug-in runs. An entry's position is its VST index: the
    host-parameter index, the value-queue position and the id of every PX_Parameter.

    Beside the entries it holds the 57 value-name lists, the 18 file patterns, the default
    Single and Multi program data and the characters a program name may contain.

    Everything is built by the constructor, on the thread that constructs the plug-in
    processor before any other thread exists, and only read afterwards, without a lock,
    from every thread. An edit page that shows another form of a control (its sub-sets)
    keeps which one itself; the catalogue never changes.
*/
class PX_HLControls
{
public:
    /** The synthesizer generations; an item or control with a minimum type exists from that generation on. */
    enum SynthTypes
    {
        // clang-format off
        synthTypeA  = 0,    // "Generation A"
        synthTypeB  = 1,    // "Generation B"
        synthTypeC  = 2,    // "Generation C"
        // clang-format on
        synthTypeTI = 3     // "Generation TI"
    };

    /** Settings (page code programSettings) that are also the synthesizer's global settings:
        a change is sent to the synthesizer at once, recognised by these numbers. */
    // clang-format off
    static constexpr int globalMidiChannelSetting = 32;
    static constexpr int deviceIdSetting          = 33;
    static constexpr int panelDestinationSetting  = 39;
    static constexpr int keyboardLocalSetting     = 40;
    // clang-format on

    static constexpr int numValueNameLists = 57;
    static constexpr int numFileFilters = 18;
    static constexpr int numCatalogueEntries = 3452;

    PX_HLControls();
    ~PX_HLControls();

    //==============================================================================
    /** Decodes the encoded control index of an entry; all three are 0 for an index outside the catalogue.
        Note the order: parameter, page code, part. */
    void decodeVstIndex (int vstIndex, juce::uint16& parameter, int& pageCode, int& part) const noexcept;

    /** The decoded position of every queued control (VST indexes 0 to numQueuedControls - 1),
        the table the value queue reads and writes the programs by. */
    PX_QueuedPositions getQueuedPositions() const;

    /** The entry's number of property sets (1 to 5); 0 for an index outside the catalogue. */
    int getNumPropertySubSets (int vstIndex) const noexcept;

    /** Which of the entry's property sets the edit pages show while its program holds the
        values that valueOf gives (by parameter number, of the entry's own part and page code):
        a Filter page control its vocoder meaning (set 1) while "Vocoder Mode" is off its
        MIDI offset; a delay/reverb control its reverb meaning in the reverb modes (2 to 4):
        set 1 of parameters 116 to 118, and set 1 + reverb type of parameter 114, the last set
        for a type beyond them. Set 0 otherwise, and for an index outside the catalogue. So
        what names a change (the undo list) names the control the user saw. */
    int getShownSubSet (int vstIndex, const std::function<int (int parameter)>& valueOf) const;

    /** Appends the control index of every Single-program entry valid for the generation.
        The list is not emptied first. */
    void getValidSingleControlIndexes (int synthType, juce::Array<int>& indexes) const;

    /** Appends a copy of the first set of every entry on the given edit page and part, in
        catalogue order; the list is not emptied first. Returns the list's length. */
    int getCtrlProperties (juce::Array<PX_CtrlPropertySet>& properties, int editPageId, int part) const;

    /** The first set of a Single-program entry; the default set for any other index. */
    const PX_CtrlPropertySet& getSingleParamCtrlProperties (int vstIndex) const noexcept;

    /** For a part above 0 sets the text to that part's automation-name prefix ("P1:" to "P16:");
        for part 0 or less leaves it as it was. */
    void getVstNamePrefix (juce::String& prefix, int part);

    /** The entry's first set; the default set for an index outside the catalogue. */
    const PX_CtrlPropertySet& get (int vstIndex) const noexcept { return ctrlProperties.get (vstIndex); }

    /** Number of entries appended so far (3452 once built). */
    int getNumEntries() const noexcept { return ctrlProperties.size(); }

    /** The VST index of an encoded control index by a linear scan; -1 when no entry has it. */
    int getVstIndexOfEncodedIndex (juce::uint32 encodedIndex) const noexcept;

    /** A value-name list by number (0 to 56), read-only; an empty list for any other number. */
    const PX_MenuItemList& getValueNameList (int listNumber) const noexcept;

    //==============================================================================
    // Public data, read directly by the other parts of the plug-in; never written after construction.

    /** The file patterns ("*.osc" ...), position = file filter id. */
    juce::StringArray fileFilters;

private:
    /** The value-name lists 0 to 56; see getValueNameList. */
    std::array<PX_MenuItemList, numValueNameLists> valueNameLists;

public:
    /** The entries. */
    PX_CtrlPropertySetArray ctrlProperties;

    /** Entries of the Single program: VST indexes 0 to numSingleControls - 1 (190). */
    int numSingleControls = 0;
    /** Host-parameter range: VST indexes 0 to numSingleAndMultiControls - 1 (3351). */
    int numSingleAndMultiControls = 0;
    /** Value-queue range: VST indexes 0 to numQueuedControls - 1 (3387). */
    int numQueuedControls = 0;

    /** The default Single program, 256 bytes. */
    juce::MemoryBlock initSingleData;
    /** The default Multi program, 256 bytes. */
    juce::MemoryBlock initMultiData;

    /** The 95 characters a program or file name may contain, as a UTF-8 text. */
    const char* allowedNameCharacters = nullptr;

    //==============================================================================
    /** One row of a builder's constant table: the fields in which the catalogue's entries
        differ from each other. A loop turns each row into an entry with makeCtrlProperties. */
    struct CtrlTableRow
    {
        const char* displayName;        // UTF-8
        const char* shortName;          // automation name without the part prefix; "" for none
        int control;
        PX_CtrlPropertySet::ControlStyle style;
        int valueNameList;              // -1: no list
        double minimum;
        double maximum;
        int midiOffset;
        int midiMaximum;
        int minSynthType;
        int x, y, width, height;
    };

private:
    //==============================================================================
    // Building, called only by the constructor (and by each other) in the fixed build order.
    void createMenues();
    void createFileFilter();

    void createOSCCtrlProperties (int part);
    void createFilterCtrlProperties (int part);
    void createLFOCtrlProperties (int part);
    void createControlCtrlProperties (int part);
    void createCommonCtrlProperties (int part);
    void createSingleFxCtrlProperties (int part);
    void createAssignCtrlProperties (int part);
    void createEqCtrlProperties (int part);
    void createDelRevCtrlProperties (int part, int pageCode, int editPageId);
    void createDelRevSendProperties (int part, int pageCode, int editPageId);
    void createMultiCtrlProperties();
    void createAdditionalQueueCtrlProperties();
    void createNotQueuedCtrlProperties();
    void createDefineablesVSTCtrlProperties (int part);
    void createDefineablesNonVSTCtrlProperties();
    void createSettingsCtrlProperties();

    //==============================================================================
    // Helpers for the builders.

    /** A value-name list for PX_CtrlPropertySet::setSubControlType; null for a number outside 0 to 56. */
    const PX_MenuItemList* menuList (int listNumber) const noexcept;

    /** A fresh record (help index 37) made from a table row: identity (control, part, page code),
        edit page, minimum generation, automation name (prefix + short name, empty when the short
        name is), MIDI range, slider range with interval 1, bounds, and the row's control style
        with a copy of its value-name list. */
    PX_CtrlPropertySet makeCtrlProperties (const CtrlTableRow& row, int part, int pageCode,
                                           EditPageId editPageId, const juce::String& vstNamePrefix) const;

    /** Appends a new entry. */
    void addCtrl (const PX_CtrlPropertySet& set) { ctrlProperties.add (set); }

    /** Appends a further property set to the entry appended last. */
    void addCtrlSubSet (const PX_CtrlPropertySet& set) { ctrlProperties.addSubSet (set); }

    /** Appends the items of one list to another (used while the lists are filled). */
    void appendList (int targetList, int sourceList);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_HLControls)
};
