#pragma once

// Minimal form; the full class replaces this.

#include "librarian/PX_ProgramManager.h"

class PX_MultipartManager : public PX_ProgramManager
{
public:
    PX_MultipartManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
        : PX_ProgramManager (rowCount, "MultipartManager", p, m) {}
};
