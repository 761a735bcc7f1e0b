// SPDX-License-Identifier: MIT
#pragma once
// A sort in a bounded buffer: sorted runs in temporary files, made side by side on the usable
// cores, then merged. Equal keys keep their input order (the window's partition order needs
// every line in memory at once).
#include <cstddef>

#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress.h"

namespace tavisk {

// Whether a sort of the input is better done in a bounded buffer: -S was given, or the input
// is a file larger than the memory that is available can hold with its line table. Sets
// `bufferBytes` to the buffer: -S, or one picked from the available memory.
bool SortsInBoundedBuffer(const CliOptions& options, const InputFile& input,
                          std::size_t& bufferBytes);

// The sort with about `bufferBytes` of memory for its lines and runs.
void RunBoundedSort(const CliOptions& options, std::size_t bufferBytes, InputFile& input,
                    OutputFile& output, Progress& progress);

}  // namespace tavisk
