#pragma once

// Minimal form; the full class replaces this.

#include "librarian/PX_ProgramManager.h"

class PX_MultiProgramManager : public PX_ProgramManager
{
public:
    PX_MultiProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "MultiProgramManager", p, m) {}
};
