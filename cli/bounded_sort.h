// SPDX-License-Identifier: MIT
#pragma once
// A sort in a bounded buffer: sorted runs in temporary files, made side by side on the usable
// cores, then merged. Equal keys keep their input order (the window's partition order needs
// every line in memory at once).
#include <cstddef>
#include <string>

#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress.h"

namespace tavisk {

// The largest input sorted in memory: what the available memory holds with a line table
// beside it (half of it).
std::size_t InMemorySortLimit();
// The buffer of a sort in a bounded buffer without -S: a quarter of the available memory.
std::size_t PickedBufferSize();

// Whether a sort of the input is better done in a bounded buffer: -S was given, or the input
// is a file larger than InMemorySortLimit. Sets `bufferBytes` to the buffer: -S, or
// PickedBufferSize. (A pipe goes there once more than the limit has come; see RunSort.)
bool SortsInBoundedBuffer(const CliOptions& options, const InputFile& input,
                          std::size_t& bufferBytes);

// The sort with about `bufferBytes` of memory for its lines and runs; `alreadyRead` holds the
// first bytes of a pipe, read before.
void RunBoundedSort(const CliOptions& options, std::size_t bufferBytes, InputFile& input,
                    OutputFile& output, Progress& progress, std::string alreadyRead = {});

}  // namespace tavisk
