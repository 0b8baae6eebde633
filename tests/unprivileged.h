// Running part of a test as a player without the powers of root. File permissions mean nothing
// to root, and the suite runs as root in CI, so a test of a permission drops root in a child
// process instead of skipping: the child takes the user and group 65534 ("nobody").
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace korvane::testing {

inline constexpr uid_t kUnprivilegedId = 65534;

// The user the child of run_unprivileged runs as.
inline uid_t unprivileged_uid() { return ::geteuid() == 0 ? kUnprivilegedId : ::geteuid(); }

// Hands the folder and everything in it to that user (nothing to do when not root); the
// folders above it must let that user through, as the temporary folders of the tests do.
inline void give_to_unprivileged_user(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return;
    const gid_t gid = kUnprivilegedId;
    ::lchown(folder.c_str(), kUnprivilegedId, gid);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), kUnprivilegedId, gid);
}

// Runs `body` in a child process as the unprivileged user and tells whether it returned true.
// The child never returns into the test runner.
inline bool run_unprivileged(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
                ::_exit(3);
        }
        if (::geteuid() == 0) ::_exit(4);
        const bool ok = body();
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace korvane::testing
