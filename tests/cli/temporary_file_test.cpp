// SPDX-License-Identifier: MIT
#include "cli/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavisk {
namespace {

// Writes five blocks of a pattern to a fresh temporary file for each row, releases a range and
// compares the whole file with an expectation worked out from the block size. The pattern holds
// only the letters a to w, so a zero read back can only come from the release.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The period 23 shares no factor with a power of two, so neighbouring blocks differ: with 4096
    // bytes a block, the second begins with c.
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('a' + k % 23);
    return bytes;
}

std::string ReadAll(const TemporaryFile& file) {
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t got =
            file.ReadAt(static_cast<std::int64_t>(done), bytes.data() + done, bytes.size() - done);
        // Stops a read that gives nothing from looping forever; the shortened result then fails
        // the comparison.
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

// Released bytes give back the file's whole blocks within them, which read as zeros then,
// and never a byte around them: the runs beside a merged one share its first and last blocks.
TEST(TemporaryFile, ReleaseGivesBackTheWholeBlocksWithinAndKeepsTheBytesAround) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    const auto block = static_cast<std::size_t>(status.st_blksize);
    const struct {
        const char* name;
        std::size_t offset;
        std::size_t length;
    } rows[] = {
        {"within one block: nothing", block + 10, block - 20},
        {"from a block's middle to another's", block / 2, 3 * block},
        {"whole blocks", block, 2 * block},
        {"up to the end", 3 * block + 1, 2 * block - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFile file(folder);
        const std::string bytes = Pattern(5 * block);
        file.Append(bytes);
        file.Release(static_cast<std::int64_t>(row.offset), static_cast<std::int64_t>(row.length));
        // The start is rounded up and the end down to whole blocks. With blocks of 4096, the
        // second row covers 2048 to 14336, so bytes 4096 to 12287 become zeros.
        const std::size_t first = (row.offset + block - 1) / block * block;
        // Within one block the rounded end falls before the start: 4096 against 8192 in the first
        // row. The maximum makes that an empty range.
        const std::size_t end = std::max(first, (row.offset + row.length) / block * block);
        std::string expected = bytes;
        for (std::size_t k = first; k < end; ++k) expected[k] = '\0';
        // The size must stay the same even where the release reaches the end of the file.
        EXPECT_EQ(file.Size(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(ReadAll(file), expected);
    }
}

}  // namespace
}  // namespace tavisk
