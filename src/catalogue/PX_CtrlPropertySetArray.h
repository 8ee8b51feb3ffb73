#pragma once

#include <JuceHeader.h>
#include <unordered_map>
#include <vector>
#include "catalogue/PX_CtrlPropertySet.h"

/**
    The entries of the control catalogue, in catalogue order. An entry's position is its
    VST index. Each entry holds one property set or several alternative ones for the same
    control (sub-set 0 is the one it was added with); an edit page that shows another form
    of a control keeps which one itself.

    Filled only while the catalogue is built; afterwards it never changes, and the sets are
    read from every thread without a lock.
*/
class PX_CtrlPropertySetArray
{
public:
    PX_CtrlPropertySetArray();
    ~PX_CtrlPropertySetArray();

    /** Appends a new entry holding one copy of the set. */
    void add (const PX_CtrlPropertySet& set);

    /** Appends a copy of the set as a further sub-set of the entry added last.
        Does nothing while there is no entry yet. */
    void addSubSet (const PX_CtrlPropertySet& set);

    /** The entry's first set (sub-set 0); the default property set for an index outside the
        catalogue. Constant time, no allocation. */
    const PX_CtrlPropertySet& get (int vstIndex) const noexcept;

    /** Reserves room for the given number of entries, so that building never reallocates. */
    void reserve (int numEntries);

    int size() const noexcept { return (int) propertySubSets.size(); }

    /** Number of sets of the entry; 0 for an index outside the catalogue. */
    int getNumSubSets (int vstIndex) const noexcept;

    /** A set of the entry by number; the default set when absent. */
    const PX_CtrlPropertySet& getSubSet (int vstIndex, int subSet) const noexcept;

    //==============================================================================
    /** Returned by every lookup that finds no entry: help index 0, empty display name, edit page -1. */
    PX_CtrlPropertySet defaultPropertySet;

    /** The encoded control index of each entry, in catalogue order. */
    juce::Array<juce::uint32> encodedIndexes;

    /** The first entry with that encoded control index, or -1. Constant time: every
        parameter message from the synthesizer asks it. */
    int positionOf (juce::uint32 encodedIndex) const noexcept;

    /** The sets of each entry, in catalogue order. */
    std::vector<std::vector<PX_CtrlPropertySet>> propertySubSets;

private:
    std::unordered_map<juce::uint32, int> positions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_CtrlPropertySetArray)
};
