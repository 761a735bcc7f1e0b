// SPDX-License-Identifier: MIT
#pragma once
// A tmpfs of a test's own, mounted in a mount namespace of the test process: the processes it
// starts see it, the rest of the system does not. A small one is a full disk on demand.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tavisk {

class PrivateTmpfs {
public:
    // Mounts a tmpfs with `options` ("size=64k,mode=0755") on `folder`, made when missing.
    // Made() is false where the system does not allow it (no root, or no namespaces in a
    // container); WhyNot() then says why.
    PrivateTmpfs(const std::filesystem::path& folder, const std::string& options)
        : folder_(folder) {
        // Once per process: a mount namespace of its own, whose mounts reach no other process.
        static const std::string namespaceFailure = [] {
            if (unshare(CLONE_NEWNS) != 0) return Describe("unshare(CLONE_NEWNS)");
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return Describe("making the mounts private");
            }
            return std::string();
        }();
        if (!namespaceFailure.empty()) {
            why_ = namespaceFailure;
            return;
        }
        std::filesystem::create_directories(folder_);
        if (mount("tavisk-test", folder_.c_str(), "tmpfs", MS_NOSUID, options.c_str()) != 0) {
            why_ = Describe("mounting a tmpfs");
            return;
        }
        mounted_ = true;
    }
    ~PrivateTmpfs() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    bool Made() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    const std::filesystem::path& Folder() const { return folder_; }

    static std::string Describe(const char* what) {
        return std::string(what) + ": " + std::strerror(errno);
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace tavisk
