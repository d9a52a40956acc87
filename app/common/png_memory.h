// How much memory writing PNG sheets takes, so that a run that would exhaust the machine is
// refused before it starts rather than killed half-way.
#pragma once

#include <cstdint>

namespace monit12 {

// The machine's physical memory.
std::uint64_t machineMemoryBytes();

// Throws UsageError, saying why, when `jobs` processes at `dpi` need more than `memory` bytes.
// One process takes the sheet being drawn, an A4 image of 32 bits per pixel, plus what the
// program takes anyway (measured: about 25 MiB; 48 MiB allowed).
void checkPngMemory(int jobs, int dpi, std::uint64_t memory);

// The number of PNG processes a batch starts when --jobs is not given: one per core (`cores`),
// but no more than `memory` holds at `dpi`, and at least one (whether one fits is checked with
// the command line). An unknown amount of memory (0) limits nothing.
int pngJobsThatFit(int cores, int dpi, std::uint64_t memory);

} // namespace monit12
