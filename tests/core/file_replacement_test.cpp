// SPDX-License-Identifier: MIT
#include "core/file_replacement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace tavisk {
namespace {

namespace fs = std::filesystem;

class FollowLinksTest : public testing::Test {
protected:
    void SetUp() override {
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
    fs::create_symlink(At("relative"), At("sub/chain"));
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
        if (c.error == 0) {
            EXPECT_EQ(followed.path, c.followed);
        }
    }
}

}  // namespace
}  // namespace tavisk
