/*
 * Keeps the catalogue as a list of entries, each a main set followed by its sub-sets, and reads
 * them by position. Entries are built in order: add opens one and addSubSet extends the newest.
 * positionOf turns an encoded control index into a position through a map that add fills alongside
 * the list.
 */
#include "catalogue/PX_CtrlPropertySetArray.h"

namespace
{
    // No entry has more than five sets (the delay time and its four reverb pre-delay forms).
    constexpr size_t maxSubSetsPerEntry = 5;
}

PX_CtrlPropertySetArray::PX_CtrlPropertySetArray()
    : defaultPropertySet (0, juce::String())
{
}

PX_CtrlPropertySetArray::~PX_CtrlPropertySetArray() = default;

void PX_CtrlPropertySetArray::add (const PX_CtrlPropertySet& set)
{
    propertySubSets.emplace_back();
    propertySubSets.back().reserve (1);
    propertySubSets.back().push_back (set);
    // Has to run before encodedIndexes grows, since its size is still the new entry's position
    // here.
    positions.emplace (set.getEncodedCtrlIndex(), encodedIndexes.size());   // an earlier entry keeps it
    encodedIndexes.add (set.getEncodedCtrlIndex());
}

int PX_CtrlPropertySetArray::positionOf (juce::uint32 encodedIndex) const noexcept
{
    const auto found = positions.find (encodedIndex);
    return found != positions.end() ? found->second : -1;
}

void PX_CtrlPropertySetArray::addSubSet (const PX_CtrlPropertySet& set)
{
    if (propertySubSets.empty())
    {
        jassertfalse;   // a sub-set needs the entry it belongs to
        return;
    }

    auto& sets = propertySubSets.back();

    // Makes room for five in a single step; this moves the sets, so earlier references into this
    // entry become invalid.
    if (sets.size() < maxSubSetsPerEntry && sets.capacity() < maxSubSetsPerEntry)
        sets.reserve (maxSubSetsPerEntry);

    sets.push_back (set);
}

const PX_CtrlPropertySet& PX_CtrlPropertySetArray::get (int vstIndex) const noexcept
{
    // A negative position turns into a huge unsigned one, so this single test also catches the -1
    // from positionOf.
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return defaultPropertySet;

    return propertySubSets[(size_t) vstIndex].front();
}

void PX_CtrlPropertySetArray::reserve (int numEntries)
{
    // A negative count cast to size_t would ask for an enormous allocation.
    if (numEntries > 0)
    {
        propertySubSets.reserve ((size_t) numEntries);
        encodedIndexes.ensureStorageAllocated (numEntries);
        positions.reserve ((size_t) numEntries);
    }
}

int PX_CtrlPropertySetArray::getNumSubSets (int vstIndex) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return 0;

    // The main set is counted, so an entry without sub-sets gives 1.
    return (int) propertySubSets[(size_t) vstIndex].size();
}

const PX_CtrlPropertySet& PX_CtrlPropertySetArray::getSubSet (int vstIndex, int subSet) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return defaultPropertySet;

    const auto& sets = propertySubSets[(size_t) vstIndex];

    if ((size_t) (unsigned int) subSet >= sets.size())
        return defaultPropertySet;

    // Sub-set 0 is the main set, the same one get returns.
    return sets[(size_t) subSet];
}
