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

// The number of parts worth making of `items` items: one per core, but at least
// `itemsPerPart` items a part.
std::size_t PartsFor(std::size_t items, std::size_t itemsPerPart);

}  // namespace tavisk
