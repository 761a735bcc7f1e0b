// SPDX-License-Identifier: MIT
#pragma once
// Large buffers that a command fills once, front to back, and the memory they leave behind.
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

// Asks the system to give the reserved memory [data, data + bytes) its pages now, as a first
// write would, without changing what it holds. Faulting in a large buffer's pages, where the
// system looks for large pages among those that the page cache fragments, takes longer than
// writing the buffer: a buffer's parts faulted in by several threads side by side take that
// time on every core at once. Only a hint: where the system has no such request, the pages
// come with the first writes.
void FaultIn(void* data, std::size_t bytes);

// Makes an empty vector `size` elements long (each `value`), on large pages where the system
// has them. Besides the faults, the pages matter to the work that writes or reads such a buffer
// at random: at millions of lines, 4 KiB pages would miss the address cache on nearly every
// element.
template <class Vector>
void ResizeOnLargePages(Vector& buffer, std::size_t size,
                        const typename Vector::value_type& value = {}) {
    buffer.reserve(size);
    AdviseLargePagesForReserve(buffer);
    buffer.resize(size, value);
}

// Gives the memory of freed buffers that the allocator keeps inside its heap back to the
// system. The buffers of a sort of a million lines, tens of megabytes, are freed in the middle
// of the heap, where they would stay the process's own, unused, while the command allocates
// its result beside them. Only the memory's place in the process changes, never its contents.
void ReturnFreedMemory();

// From now on every buffer of a megabyte or more gets memory of its own from the system, which
// goes back to it when the buffer is freed. The allocator would otherwise, each time such a
// buffer is freed, move the size it hands out on its own above it, so that the next buffers of
// a command come from its heap and stay the process's after they are freed: a command on a
// large document would then hold its steps' buffers long after it is done with them.
void KeepLargeBuffersApart();

}  // namespace tavisk
