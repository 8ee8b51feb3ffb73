#pragma once

#include <JuceHeader.h>

/** Small helpers for the row sets of the program lists. A set may come from a view, a
    message or a drop, so the lists clip it to their rows before touching a program. */
namespace PX_ListSelection
{
    /** The rows of the set that lie in 0 .. numRows - 1. */
    inline juce::SparseSet<int> within (const juce::SparseSet<int>& set, int numRows)
    {
        juce::SparseSet<int> result;
        const juce::Range<int> rows (0, juce::jmax (0, numRows));

        for (int i = 0; i < set.getNumRanges(); ++i)
        {
            const auto range = set.getRange (i).getIntersectionWith (rows);
            if (! range.isEmpty())
                result.addRange (range);
        }

        return result;
    }

    /** The set of the rows start .. start + count - 1. */
    inline juce::SparseSet<int> range (int start, int count)
    {
        juce::SparseSet<int> set;
        if (count > 0)
            set.addRange ({ start, start + count });
        return set;
    }

    inline juce::SparseSet<int> one (int row) { return range (row, 1); }
}
