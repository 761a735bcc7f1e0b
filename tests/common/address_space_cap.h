// SPDX-License-Identifier: MIT
#pragma once
// Memory that runs out, on purpose: a test of what happens then, and a bound for a test of
// something that might read without end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace tavisk {

// While it lives, this process may take at most `headroom` bytes of address space more than it
// holds now. Memory beyond that is refused (std::bad_alloc), as on a machine that has no more.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(std::size_t headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit capped = saved_;
        capped.rlim_cur = static_cast<rlim_t>(AddressSpaceInUse() + headroom);
        EXPECT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

    static std::size_t AddressSpaceInUse() {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit saved_{};
};

}  // namespace tavisk
