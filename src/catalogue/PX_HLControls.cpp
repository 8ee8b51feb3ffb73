/*
 * Builds the control catalogue once and then answers lookups on it. The constructor fills the
 * value-name lists, then runs the page builders, which append their records to one array, so a
 * control's VST index is simply its place in that run of calls. Between groups of builders it
 * stores the array's size, which marks nested ranges that all begin at index 0: Single, Single
 * with Multi, and queued. The lookups decode an entry's encoded control index, filter entries by
 * page, part or generation, or choose the sub-set to show, and leave the entries unchanged.
 */
#include "catalogue/PX_HLControls.h"

namespace
{
    // The default programs, two hexadecimal digits per byte. Bytes 240 to 249 of the Single
    // hold its name "- Init -  ", bytes 4 to 13 of the Multi its name "Multi     ".
    constexpr const char* initSingleHex =
        "0701027E0300007F0000407F0000000000400000406040000040200000404060"
        "00400000400000407F40000000004040400000000000002E00407F007F7F4004"
        "0000003001000040000040404040403001000040000040404040406401400000"
        "0000307F40000100010045107F40010001004000100C01400000000100000000"
        "000000000040005C01000001000000003904000000007F000001423E01000101"
        "012400004000000000004040282B554040404000004040404040004040400000"
        "00004000004000400000400040004000400040000300247030407F0040473340"
        "402820000000000300400300400300402D20496E6974202D202000000001007F";

    constexpr const char* initMultiHex =
        "020008154D756C746920202020200040013C0010000101004040404040404040"
        "0000000000000000000000000000000000000000000000000000000000000000"
        "000102030405060708090A0B0C0D0E0F00000000000000000000000000000000"
        "7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F7F40404040404040404040404040404040"
        "4040404040404040404040404040404040404040404040404040404040404040"
        "0000000000000000000000000000000001010101010101010101010101010101"
        "0000000000000000000000000000000000000000000000000000000000000000"
        "4040404040404040404040404040404047474747474747474747474747474747";

    // What a program or file name may contain, as UTF-8: the punctuation in the synthesizer's
    // character order (with the acute accent, yen sign and modifier circumflex), then the
    // digits, the small and the capital letters. No apostrophe, circumflex or tilde.
    constexpr const char* allowedNameCharactersUtf8 =
        " !#$%&\xc2\xb4()*+,-./:;<=>?@[\xc2\xa5]\xcb\x86_`{}|\\\""
        "0123456789"
        "abcdefghijklmnopqrstuvwxyz"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    constexpr const char* fileFilterPatterns[PX_HLControls::numFileFilters] = {
        "*.osc", "*.fil", "*.lfo", "*.ctr", "*.cmn", "*.sfx", "*.gfx", "*.sng", "*.mul",
        "*.ssn", "*.def", "*.chs", "*.syx", "*.asn", "*.equ", "*.col", "*.mid", "*.set"
    };
    static_assert (PX_HLControls::numFileFilters == fileFilters::toInt (FileFilterId::last) + 1,
                   "a pattern's position is its file filter id");

    // "NO" is replaced by the part's decimal number.
    constexpr const char* multipartVstNamePrefix = "PNO:";

    constexpr int builderHelpIndex = 37;

    // What decides which meaning of a control the edit pages show.
    constexpr juce::uint16 vocoderModeParameter = 167;
    constexpr juce::uint16 delRevModeParameter = 112;
    constexpr juce::uint16 preDelayParameter = 114;
    constexpr juce::uint16 reverbTypeParameter = 117;
    // Both ends are included: modes 2, 3 and 4 are reverb.
    constexpr int firstReverbMode = 2, lastReverbMode = 4;

    // Each program text is eight rows of 64 digits, and two digits make a byte, so the block holds
    // 8 * 32 = 256 bytes.
    juce::MemoryBlock memoryFromHex (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (juce::String (hex));
        return block;
    }
}

//==============================================================================
PX_HLControls::PX_HLControls()
{
    initSingleData = memoryFromHex (initSingleHex);
    initMultiData = memoryFromHex (initMultiHex);
    allowedNameCharacters = allowedNameCharactersUtf8;

    // The lists come before every entry: a builder copies a list into its record.
    createMenues();
    createFileFilter();

    ctrlProperties.reserve (numCatalogueEntries);

    // The Single program. The order below defines every VST index of the plug-in.
    createOSCCtrlProperties (0);
    createFilterCtrlProperties (0);
    createLFOCtrlProperties (0);
    createControlCtrlProperties (0);
    createCommonCtrlProperties (0);
    createSingleFxCtrlProperties (0);
    createAssignCtrlProperties (0);
    createEqCtrlProperties (0);
    createDelRevCtrlProperties (0, 0, editPages::toInt (EditPageId::singleDelRev));
    createDelRevSendProperties (0, 0, editPages::toInt (EditPageId::singleDelRev));
    // Read after the last Single builder and before the first Multi one, because it is the
    // exclusive end of the Single range. One more entry in a Single builder moves this end and
    // every later VST index up by one.
    numSingleControls = ctrlProperties.size();

    // The sixteen Multipart blocks, "Delay Output" and the Multi's delay and reverb.
    createMultiCtrlProperties();
    numSingleAndMultiControls = ctrlProperties.size();

    // The Defineables of every part and the tempo entries: queued, not host parameters.
    createAdditionalQueueCtrlProperties();
    // With the ends at 3351 and 3387, entries 3351 to 3386 are queued without being host
    // parameters, and those appended from here on are neither.
    numQueuedControls = ctrlProperties.size();

    // Volume, transpose, solos, the global Defineables and the settings.
    createNotQueuedCtrlProperties();
}

PX_HLControls::~PX_HLControls() = default;

//==============================================================================
void PX_HLControls::createFileFilter()
{
    for (auto* pattern : fileFilterPatterns)
        fileFilters.add (pattern);
}

void PX_HLControls::decodeVstIndex (int vstIndex, juce::uint16& parameter, int& pageCode, int& part) const noexcept
{
    // The cast turns a negative index into a huge number (-1 becomes 4294967295), so one
    // comparison rejects both ends. The unchecked read below relies on it.
    if ((unsigned int) vstIndex >= (unsigned int) ctrlProperties.encodedIndexes.size())
    {
        // Zeros are also the position of parameter 0 in page code 0 and part 0, so a caller cannot
        // recognise a bad index by them.
        parameter = 0;
        pageCode = 0;
        part = 0;
        return;
    }

    // The decoder takes the part before the page code, the reverse of this method's own order.
    // Both are int references, so swapping them would still compile.
    PX_CtrlPropertySet::decodeCtrlIndex (ctrlProperties.encodedIndexes.getUnchecked (vstIndex), parameter, part, pageCode);
}

PX_QueuedPositions PX_HLControls::getQueuedPositions() const
{
    PX_QueuedPositions positions ((size_t) juce::jmax (0, numQueuedControls), PX_QueuedPosition { 0, 0, 0 });

    for (size_t i = 0; i < positions.size(); ++i)
        decodeVstIndex ((int) i, positions[i].parameter, positions[i].pageCode, positions[i].part);

    return positions;
}

int PX_HLControls::getNumPropertySubSets (int vstIndex) const noexcept
{
    return ctrlProperties.getNumSubSets (vstIndex);
}

int PX_HLControls::getShownSubSet (int vstIndex, const std::function<int (int parameter)>& valueOf) const
{
    const int numSets = getNumPropertySubSets (vstIndex);

    // An index outside the catalogue has 0 sets and leaves here too. Past this point the entry
    // exists and has a set 1. Calling an empty std::function would throw, hence the second test.
    if (numSets < 2 || valueOf == nullptr)
        return 0;

    juce::uint16 parameter = 0;
    int pageCode = 0, part = 0;
    decodeVstIndex (vstIndex, parameter, pageCode, part);

    const auto page = editPages::fromInt (get (vstIndex).editPageId);

    if (page == EditPageId::filter)
    {
        // The lookup uses the entry's own part and page code, so a control of part 3 follows the
        // Vocoder Mode of part 3. If no such entry is found, the index is -1 and set 0 is shown.
        const int vocoderMode = getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (vocoderModeParameter, part, pageCode));
        return vocoderMode >= 0 && valueOf (vocoderModeParameter) != get (vocoderMode).midiOffset ? 1 : 0;
    }

    if (page != EditPageId::singleDelRev && page != EditPageId::multiDelRev)
        return 0;

    const int mode = valueOf (delRevModeParameter);

    if (mode < firstReverbMode || mode > lastReverbMode)
        return 0;

    // Apart from the pre-delay parameter, a control with several sets has a single reverb meaning,
    // whatever the reverb type.
    if (parameter != preDelayParameter)
        return 1;

    // Set 0 is the delay meaning, so reverb type 0 starts at set 1. With five sets, type 2 gives
    // set 3, while type 6 would give 7 and is held at the last set, 4.
    return juce::jlimit (1, numSets - 1, valueOf (reverbTypeParameter) + 1);
}

void PX_HLControls::getValidSingleControlIndexes (int synthType, juce::Array<int>& indexes) const
{
    for (int i = 0; i < numSingleControls; ++i)
    {
        const auto& set = ctrlProperties.get (i);

        // Appends the record's own control index, not the loop position i, so the results cannot
        // be used as VST indexes.
        if (set.getIsValidForSynthType (synthType))
            indexes.add ((int) set.getIndex());
    }
}

int PX_HLControls::getCtrlProperties (juce::Array<PX_CtrlPropertySet>& properties, int editPageId, int part) const
{
    const int numEntries = ctrlProperties.size();

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& set = ctrlProperties.get (i);

        if (set.editPageId == editPageId && set.getPart() == part)
            properties.add (set);
    }

    // Counts what the list held on entry as well: 3 records before and 10 matches return 13.
    return properties.size();
}

const PX_CtrlPropertySet& PX_HLControls::getSingleParamCtrlProperties (int vstIndex) const noexcept
{
    // The limit is the Single range, not the catalogue's size, so index 190, a valid Multi entry,
    // also gives the default set.
    if ((unsigned int) vstIndex >= (unsigned int) numSingleControls)
        return ctrlProperties.defaultPropertySet;

    return ctrlProperties.get (vstIndex);
}

void PX_HLControls::getVstNamePrefix (juce::String& prefix, int part)
{
    // Part 3 gives "P3:". Part 0 leaves the text alone, so a builder that starts with an empty
    // string gets names without a prefix.
    if (part > 0)
        prefix = juce::String (multipartVstNamePrefix).replace ("NO", juce::String (part));
}

int PX_HLControls::getVstIndexOfEncodedIndex (juce::uint32 encodedIndex) const noexcept
{
    return ctrlProperties.positionOf (encodedIndex);
}

const PX_MenuItemList& PX_HLControls::getValueNameList (int listNumber) const noexcept
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const PX_MenuItemList noList;

    if ((unsigned int) listNumber >= (unsigned int) numValueNameLists)
        return noList;

    return valueNameLists[(size_t) listNumber];
}

//==============================================================================
const PX_MenuItemList* PX_HLControls::menuList (int listNumber) const noexcept
{
    // Unlike getValueNameList, a bad number gives null here, not an empty list. Table rows without
    // a list rely on this by passing -1.
    if ((unsigned int) listNumber >= (unsigned int) numValueNameLists)
        return nullptr;

    return &valueNameLists[(size_t) listNumber];
}

PX_CtrlPropertySet PX_HLControls::makeCtrlProperties (const CtrlTableRow& row, int part, int pageCode,
                                                      EditPageId editPageId, const juce::String& vstNamePrefix) const
{
    PX_CtrlPropertySet set (builderHelpIndex, juce::String (juce::CharPointer_UTF8 (row.displayName)));

    set.setIndex ((juce::uint16) row.control, part, pageCode);
    set.editPageId = editPages::toInt (editPageId);
    set.minSynthType = row.minSynthType;

    // A row without a short name leaves the automation name unset; otherwise part 3 would get the
    // bare prefix "P3:" as a name.
    const juce::String shortName (juce::CharPointer_UTF8 (row.shortName != nullptr ? row.shortName : ""));
    if (shortName.isNotEmpty())
        set.automationName = vstNamePrefix + shortName;

    set.midiOffset = row.midiOffset;
    set.midiMaximum = row.midiMaximum;
    set.setRange (row.minimum, row.maximum, 1.0);
    set.x = row.x;
    set.y = row.y;
    set.setWidthOnParent (row.width);
    set.setHeightOnParent (row.height);
    // The list is looked up by number while the record is made, so items added to that list later
    // would not reach a record that holds a copy.
    set.applyControlStyle (row.style, menuList (row.valueNameList));

    return set;
}

void PX_HLControls::appendList (int targetList, int sourceList)
{
    // A list is never appended to itself, as addArray would then read from the same list it is
    // growing. A refused call leaves both lists as they were.
    if ((unsigned int) targetList >= (unsigned int) numValueNameLists
        || (unsigned int) sourceList >= (unsigned int) numValueNameLists
        || targetList == sourceList)
    {
        jassertfalse;
        return;
    }

    valueNameLists[(size_t) targetList].addArray (valueNameLists[(size_t) sourceList]);
}
