// SPDX-License-Identifier: MIT
#include "bench/whole_file.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace tavisk::bench {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file's size. A failed open gives -1, raised
    // to 0 here, so that the check after the read throws.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a failure that shows only then reaches the
    // check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavisk::bench
