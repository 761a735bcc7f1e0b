// SPDX-License-Identifier: MIT
#pragma once
// Splitting a large piece of work over the processor cores the program may run on.
#include <cstddef>
#include <functional>

namespace tavisk {

// The number of cores this process may run on (its affinity mask where the system has one).
std::size_t UsableCores();

// Runs work(part) for part = 0 .. parts - 1, each on its own thread (the calling thread
// takes part 0), and returns when all have ended. An exception of a part is rethrown here.
// Throws std::bad_alloc, with no part run, when the threads cannot all be started.
void RunParts(std::size_t parts, const std::function<void(std::size_t part)>& work);

// Makes pieces 0 .. pieces - 1 on `threads` threads side by side and hands them to `take` in
// order, on the calling thread. make(piece, slot) fills buffer `slot` (0 .. slots - 1, the
// piece's number modulo slots) with the piece, and that buffer holds it until take(piece, slot)
// has returned. The calling thread makes pieces too whenever the next one to take is not
// ready, so no core waits while a piece could be made. An exception of make or take ends the
// work and is rethrown here, once every thread has ended.
void MakeAndTakeInOrder(std::size_t pieces, std::size_t slots, std::size_t threads,
                        const std::function<void(std::size_t piece, std::size_t slot)>& make,
                        const std::function<void(std::size_t piece, std::size_t slot)>& take);

// The number of parts worth making of `items` items: one per core, but at least
// `itemsPerPart` items a part.
std::size_t PartsFor(std::size_t items, std::size_t itemsPerPart);

}  // namespace tavisk
