#include "librarian/PX_ProgramTransfer.h"

// Copies between the lists are not built yet: every transfer leaves the programs as they are.
void PX_ProgramTransfer::copySingleProgramToClipboard (PX_ProgramManager*) {}
void PX_ProgramTransfer::copyToSingleManager (PX_ProgramManager*) {}
void PX_ProgramTransfer::copyToMultipartManager (PX_ProgramManager*) {}
void PX_ProgramTransfer::copyBlockToSingleProgram (PX_ProgramManager*) {}
void PX_ProgramTransfer::copyBlockToMultipart (PX_ProgramManager*) {}
