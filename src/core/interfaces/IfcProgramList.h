#pragma once

#include <JuceHeader.h>

struct PX_ProgramKindRow;

/** A program list as the jobs that transfer its programs address it: the kind of program
    its rows hold, and the rows the user chose. The librarian's lists answer it; the jobs
    never need to know which list class they were handed. */
class IfcProgramList
{
public:
    /** The row of the kind of program the list holds; null for a list of no single kind
        (the clipboard, the undo history). */
    virtual const PX_ProgramKindRow* kindRow() const = 0;

    /** The rows the list's commands act on, as the list's own selection rule gives them. */
    virtual juce::SparseSet<int> selectedRows() = 0;

protected:
    /** A list is never deleted through this interface. */
    virtual ~IfcProgramList() = default;
};
