#include "core/worker_threads.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tavisk {

std::size_t UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    const auto run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(run, part);
    run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

std::size_t PartsFor(std::size_t items, std::size_t itemsPerPart) {
    // Beyond eight parts the memory bandwidth, not the cores, sets the pace.
    const std::size_t cores = std::min<std::size_t>(UsableCores(), 8);
    return std::clamp<std::size_t>(items / std::max<std::size_t>(itemsPerPart, 1), 1, cores);
}

}  // namespace tavisk
