#pragma once

#include <cmath>

/** Arithmetic the clock and the time-code generator share. */
namespace midiTimeMath
{
    // Positions beyond this many quarter notes cannot be counted in clock ticks or frames
    // without overflow; no host transport gets there.
    constexpr double maxQuarterNotes = 1.0e12;

    inline double roundHalfUp (double value) noexcept { return std::floor (value + 0.5); }
}
