#pragma once

/** The argument that makes the benchmark program run one start-up probe in its own fresh
    process (followed by the probe's name) instead of the benchmarks. */
inline constexpr const char* holvarinStartupProbeFlag = "--holvarin-startup-probe";

/** Runs the named probe, which prints its numbers on standard output; 1 for an unknown name. */
int runHolvarinStartupProbe (const char* probe);
