#include "core/worker_threads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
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
    // Parts may wait for each other, so either all of them run or none: every thread is
    // started before any part begins. When one cannot be started (no memory for its stack, or
    // the process's thread limit), the threads that did start end without running their part.
    std::mutex gate;
    std::condition_variable opened;
    enum class Start { Waiting, Go, Abandon } start = Start::Waiting;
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
    const auto wait = [&](std::size_t part) {
        {
            std::unique_lock lock(gate);
            opened.wait(lock, [&] { return start != Start::Waiting; });
            if (start == Start::Abandon) return;
        }
        run(part);
    };
    const auto openGate = [&](Start how) {
        {
            const std::lock_guard lock(gate);
            start = how;
        }
        opened.notify_all();
    };
    bool allStarted = true;
    try {
        for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(wait, part);
    } catch (const std::system_error&) {
        allStarted = false;
    } catch (const std::bad_alloc&) {
        allStarted = false;
    }
    if (!allStarted) {
        openGate(Start::Abandon);
        for (std::thread& t : threads) t.join();
        throw std::bad_alloc();  // a thread is memory that the system could not give
    }
    openGate(Start::Go);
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
