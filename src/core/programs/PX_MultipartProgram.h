#pragma once

#include "core/programs/PX_SingleProgram.h"

/** One part of a Multi: the Single layout under a kind of its own, so listeners and the
    undo engine can tell a part from a Single. */
class PX_MultipartProgram : public PX_SingleProgram
{
public:
    explicit PX_MultipartProgram (const juce::MemoryBlock& block) : PX_SingleProgram (block) {}
    PX_MultipartProgram (const PX_MultipartProgram& other) = default;
};
