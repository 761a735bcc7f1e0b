#pragma once
// Large buffers that a command fills once, front to back.
#include <cstddef>

namespace tavisk {

// Asks the system to back the reserved but untouched memory [data, data + bytes) with large
// pages where it can. A command on a million lines writes several buffers of a hundred
// megabytes; faulting them in 4 KiB at a time costs more than writing them. Only a hint:
// the contents are never affected, and where the system has no such pages nothing changes.
void AdviseLargePages(const void* data, std::size_t bytes);

// The same for the reserved capacity of a string or vector beyond its present size.
template <class Buffer>
void AdviseLargePagesForReserve(const Buffer& buffer) {
    AdviseLargePages(buffer.data() + buffer.size(),
                     (buffer.capacity() - buffer.size()) * sizeof(*buffer.data()));
}

}  // namespace tavisk
