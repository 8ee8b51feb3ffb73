#pragma once

#include "core/programs/PX_Program.h"

/** A Single program: the synthesizer's 256-byte Single block. Parameter number n is
    byte n, except "Filter Select" (250), which lives in bits 0 and 1 of byte 4; the name
    fills bytes 240 to 249 and the two categories bytes 251 and 252. */
class PX_SingleProgram : public PX_Program
{
public:
    static constexpr int filterSelectParameter = 250;
    static constexpr int filterSelectByte = 4;
    static constexpr int category1Byte = 251;
    static constexpr int category2Byte = 252;

    explicit PX_SingleProgram (const juce::MemoryBlock& block);
    PX_SingleProgram (const PX_SingleProgram& other) = default;

    juce::uint8 getParameter (int parameterNumber) const override;
    void setParameter (int parameterNumber, juce::uint8 value) override;

    /** False for a negative category. */
    bool matchesWithCategory1 (int category) const;
    bool matchesWithCategory2 (int category) const;
};
