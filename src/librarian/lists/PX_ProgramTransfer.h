#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;
class PX_ProgramManager;
class PX_Program;

/** Moves program data between the Single list, the Multipart list and the clipboard; made
    on the stack for one operation. Each operation takes the source list; a source of the
    wrong kind does nothing. Every change to a program is recorded for undo and, where the
    synthesizer plays it, uploaded through the lists' sendProgram.

    Message thread only. */
class PX_ProgramTransfer
{
public:
    PX_ProgramTransfer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    /** The selection of the Single or Multipart list as a new clipboard group. */
    void copySingleProgramToClipboard (PX_ProgramManager* source);
    /** Multipart rows or clipboard programs into the Singles from the Single list's drop
        target row on; Multipart rows also link their parts to the Singles written. */
    void copyToSingleManager (PX_ProgramManager* source);
    /** Single rows or clipboard programs into the parts of the active Multi from the
        Multipart list's first selected row on; Single rows also link the parts. Without an
        active Multi nothing is written and the user is told why. */
    void copyToMultipartManager (PX_ProgramManager* source);
    /** The active edit page's bytes of the Single at the list's block-copy row into the
        active Single. */
    void copyBlockToSingleProgram (PX_ProgramManager* source);
    /** The active edit page's bytes of a Single or a part into the active part. */
    void copyBlockToMultipart (PX_ProgramManager* source);

private:
    /** A copy of the target block with the bytes of the active page's Single controls
        taken from the source. */
    juce::MemoryBlock blockWithPageBytes (const PX_Program& target, const PX_Program& source, int page) const;
    /** Writes one program into Single index as one undo entry; false past the list. */
    bool replaceSingle (int index, const PX_Program& source);

    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramTransfer)
};
