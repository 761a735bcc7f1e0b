// SPDX-License-Identifier: MIT
#include "core/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavisk {
namespace {

namespace fs = std::filesystem;

// Exercises link following and file replacement on a real file system, each test in a fresh folder
// that is removed with all it holds afterwards. The link test builds relative, chained, dangling
// and circular links and compares the path and error that FollowLinks returns. The replacement
// tests inherit the same folder and take a target through Open, Reserve and Write, then either
// Commit or drop the object. They judge the result from outside, by reading the target, asking
// stat for its size and looking for the temporary path.
class FollowLinksTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so the pattern must be a writable string,
        // and folder_ can take it only after the call.
        std::string pattern = (fs::path(testing::TempDir()) / "tavisk-links-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directory(folder_ / "sub");
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string At(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(FollowLinksTest, LeadsToTheFileALinkNamesEvenWhenItIsNotThere) {
    fs::create_symlink("sub/target.txt", At("relative"));
    // This target carries the folder's path, since a bare "relative" would be looked up in sub,
    // where the link itself lies.
    fs::create_symlink(At("relative"), At("sub/chain"));
    // Read from sub, this gives sub/../missing.txt. The expected path keeps the ".." because the
    // comparison is of text, not of resolved files.
    fs::create_symlink("../missing.txt", At("sub/dangling"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    struct {
        const char* name;
        std::string path;
        std::string followed;
        int error;
    } cases[] = {
        {"no link is the path itself", At("plain.txt"), At("plain.txt"), 0},
        {"a relative link is read from its own folder", At("relative"), At("sub/target.txt"), 0},
        {"a chain of links to its end", At("sub/chain"), At("sub/target.txt"), 0},
        {"a dangling link to the file it would name", At("sub/dangling"), At("sub/../missing.txt"),
         0},
        {"a loop ends after 40 links", At("loop-a"), At("loop-a"), ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FollowedPath followed = FollowLinks(c.path);
        EXPECT_EQ(followed.error, c.error);
        // With an error the path is left unchecked, so the loop's expected path is only a filler.
        if (c.error == 0) {
            EXPECT_EQ(followed.path, c.followed);
        }
    }
}

// A file replaced in the same kind of folder.
class FileReplacementTest : public FollowLinksTest {};

// Binary mode keeps CR LF as written. A file that cannot be opened also reads as empty, so an
// empty result alone does not prove that the file exists.
std::string ContentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Room set aside for the content changes only what the disk holds for it: the file has the
// bytes written, no more, and takes no more room than they need once it is in place.
TEST_F(FileReplacementTest, RoomSetAsideLeavesTheContentAndIsGivenBack) {
    constexpr std::uint64_t MiB = 1 << 20;
    struct {
        const char* name;
        std::uint64_t reserved;
        std::string content;
    } cases[] = {
        {"no room set aside", 0, "b\r\na\r\n"},
        {"far more room than a short content fills", 8 * MiB, "b\r\na\r\n"},
        {"less room than the content takes", 3, std::string(300000, 'x')},
        {"the room of the content exactly", 300000, std::string(300000, 'y')},
        {"room set aside for a content of nothing", 8 * MiB, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = At("replaced.txt");
        {
            // The inner block closes the stream, so the old content is in the file before the
            // replacement opens. Every case reuses this target and starts from the same text.
            std::ofstream old(target, std::ios::binary);
            old << "the old content, longer than some of the new ones\n";
        }
        FileReplacement replacement(target);
        ASSERT_EQ(replacement.Open(), 0);
        replacement.Reserve(c.reserved);
        const std::string temporary = replacement.TemporaryPath();
        ASSERT_EQ(replacement.Write(c.content), 0);
        ASSERT_EQ(replacement.Commit(), 0);
        EXPECT_EQ(ContentOf(target), c.content);
        // The size alone would not show room left over, but st_blocks counts what is allocated, in
        // units of 512 bytes. If 8 MiB stayed set aside for six bytes, that would be 16384 units,
        // well over the limit of 1 MiB and six bytes.
        struct stat placed {};
        ASSERT_EQ(stat(target.c_str(), &placed), 0);
        EXPECT_EQ(static_cast<std::uint64_t>(placed.st_size), c.content.size());
        // A block or a few of the file system's own beyond the content, never the room set
        // aside.
        EXPECT_LT(static_cast<std::uint64_t>(placed.st_blocks) * 512, c.content.size() + MiB);
        EXPECT_FALSE(fs::exists(temporary));
    }
}

// Room set aside is given back also when the replacement is dropped: nothing is left.
TEST_F(FileReplacementTest, ADroppedReplacementWithRoomSetAsideLeavesNothing) {
    const std::string target = At("kept.txt");
    {
        std::ofstream old(target, std::ios::binary);
        old << "kept\n";
    }
    // Declared outside the block so that the name outlives the replacement, whose destructor runs
    // at the closing brace without a Commit.
    std::string temporary;
    {
        FileReplacement replacement(target);
        ASSERT_EQ(replacement.Open(), 0);
        replacement.Reserve(1 << 20);
        ASSERT_EQ(replacement.Write("new\n"), 0);
        temporary = replacement.TemporaryPath();
        // Shows that the temporary file did exist, without which its absence after the block would
        // prove nothing.
        EXPECT_TRUE(fs::exists(temporary));
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(ContentOf(target), "kept\n");
}

}  // namespace
}  // namespace tavisk
