// SPDX-License-Identifier: MIT
#pragma once
// A hint that the bytes at `at` are read soon; nothing on a compiler without the builtin.

namespace tavisk {

inline void Prefetch(const void* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

}  // namespace tavisk
