#pragma once

// Minimal form; the full class replaces this.

#include "librarian/PX_ProgramManager.h"

class PX_SingleProgramManager : public PX_ProgramManager
{
public:
    PX_SingleProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "SingleProgramManager", p, m) {}
};
