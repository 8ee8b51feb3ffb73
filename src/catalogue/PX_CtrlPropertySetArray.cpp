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
    activeSubSets.emplace_back (0);
    propertySubSets.emplace_back();
    propertySubSets.back().reserve (1);
    propertySubSets.back().push_back (set);
    encodedIndexes.add (set.getEncodedCtrlIndex());
}

void PX_CtrlPropertySetArray::addSubSet (const PX_CtrlPropertySet& set)
{
    if (propertySubSets.empty())
    {
        jassertfalse;   // a sub-set needs the entry it belongs to
        return;
    }

    auto& sets = propertySubSets.back();

    if (sets.size() < maxSubSetsPerEntry && sets.capacity() < maxSubSetsPerEntry)
        sets.reserve (maxSubSetsPerEntry);

    sets.push_back (set);
}

const PX_CtrlPropertySet& PX_CtrlPropertySetArray::get (int vstIndex) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return defaultPropertySet;

    const auto& sets = propertySubSets[(size_t) vstIndex];

    if (sets.size() < 2)
        return sets.front();

    const auto active = (unsigned int) activeSubSets[(size_t) vstIndex].load (std::memory_order_seq_cst);

    if ((size_t) active < sets.size())
        return sets[(size_t) active];

    return defaultPropertySet;
}

void PX_CtrlPropertySetArray::reserve (int numEntries)
{
    if (numEntries > 0)
    {
        propertySubSets.reserve ((size_t) numEntries);
        encodedIndexes.ensureStorageAllocated (numEntries);
    }
}

int PX_CtrlPropertySetArray::getNumSubSets (int vstIndex) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return 0;

    return (int) propertySubSets[(size_t) vstIndex].size();
}

const PX_CtrlPropertySet& PX_CtrlPropertySetArray::getSubSet (int vstIndex, int subSet) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= propertySubSets.size())
        return defaultPropertySet;

    const auto& sets = propertySubSets[(size_t) vstIndex];

    if ((size_t) (unsigned int) subSet >= sets.size())
        return defaultPropertySet;

    return sets[(size_t) subSet];
}

void PX_CtrlPropertySetArray::setActiveSubSet (int vstIndex, int subSet) noexcept
{
    if ((size_t) (unsigned int) vstIndex < activeSubSets.size())
        activeSubSets[(size_t) vstIndex].exchange (subSet, std::memory_order_seq_cst);
}

int PX_CtrlPropertySetArray::getActiveSubSet (int vstIndex) const noexcept
{
    if ((size_t) (unsigned int) vstIndex >= activeSubSets.size())
        return 0;

    return activeSubSets[(size_t) vstIndex].load (std::memory_order_seq_cst);
}
