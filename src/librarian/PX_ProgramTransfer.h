#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;
class PX_ProgramManager;

/** Moves program data between the Single list, the Multipart list and the clipboard; made
    on the stack for one operation. Each operation takes the source list. */
class PX_ProgramTransfer
{
public:
    PX_ProgramTransfer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    void copySingleProgramToClipboard (PX_ProgramManager* source);
    void copyToSingleManager (PX_ProgramManager* source);
    void copyToMultipartManager (PX_ProgramManager* source);
    void copyBlockToSingleProgram (PX_ProgramManager* source);
    void copyBlockToMultipart (PX_ProgramManager* source);

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramTransfer)
};
