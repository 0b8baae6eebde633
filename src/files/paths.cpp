#include "files/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <random>
#include <system_error>
#include <utility>

namespace korvane {

namespace fs = std::filesystem;

namespace {

// A temporary file of ours: ".korvane-" + 12 letters or digits + ".tmp". The leading dot and
// the extension keep it out of the file list and away from any name a player can type.
constexpr std::string_view kTempPrefix = ".korvane-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomLength = 12;
constexpr std::string_view kTempLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A save takes well under a second; a temporary file a minute old was left by a crash.
constexpr std::time_t kStaleAfterSeconds = 60;
// Tries at a fresh temporary name before a save gives up.
constexpr int kTempNameTries = 100;

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded (it can report a failed write).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string error_text(int error) { return std::strerror(error); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A single entry of a folder: no separator, not "." or "..".
bool plain_entry_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> folder_problem(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
#ifndef __EMSCRIPTEN__
    // In a browser the files are the page's alone; its file system has no other users and
    // gives every folder mode 0777.
    if (st.st_uid != ::geteuid()) return "it belongs to another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "other users can write to it";
#endif
    return std::nullopt;
}

// The game folder, opened and checked. Every step of a read or a write then works from this
// descriptor, so the folder cannot be swapped for another between the check and the use.
Descriptor open_folder(const fs::path& folder, std::string& problem) {
    if (folder.empty()) {
        problem = "there is no game folder";
        return Descriptor{};
    }
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) {
        problem = error_text(errno);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        problem = error_text(errno);
        return Descriptor{};
    }
    if (const auto why = folder_problem(st)) {
        problem = *why;
        return Descriptor{};
    }
    return fd;
}

// Calls `visit` with the name of every entry of the open folder.
template <typename Visit>
void for_each_entry(int folder_fd, Visit visit) {
    const int copy = ::dup(folder_fd);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) visit(std::string_view(entry->d_name));
    ::closedir(dir);
}

std::string lookup_any_case(int folder_fd, std::string_view name) {
    const std::string exact(name);
    struct stat st {};
    if (::fstatat(folder_fd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
    std::optional<std::string> match;
    for_each_entry(folder_fd, [&](std::string_view entry) {
        if (same_ignoring_case(entry, name) && (!match || entry < *match)) match = std::string(entry);
    });
    return match ? *match : exact;
}

// Whether the player may write to a file with this status, as the system would judge it.
bool writable_by_player(const struct stat& st) {
    const uid_t uid = ::geteuid();
    if (uid == 0) return true;
    if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
    bool in_group = st.st_gid == ::getegid();
    if (!in_group) {
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !in_group; ++i) in_group = groups[i] == st.st_gid;
    }
    return (st.st_mode & (in_group ? S_IWGRP : S_IWOTH)) != 0;
}

// The mode a plain creation gives a new file: 0666 less the process's umask, but always
// readable and writable by the player (a browser's file system reports a umask of 0777 and
// would otherwise give a file nobody can read back).
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>((0666 & ~mask) | 0600);
}

std::string fresh_temporary_name() {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kTempLetters.size() - 1);
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomLength; ++i) name += kTempLetters[pick(random)];
    name += kTempSuffix;
    return name;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

FileText read_open_file(const Descriptor& fd, std::size_t cap) {
    FileText result;
    if (!fd.ok()) {
        result.problem = errno == ELOOP ? "it is a symbolic link" : error_text(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.problem = error_text(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.problem = "it is not a regular file";
        return result;
    }
    const std::string too_large = "it is larger than " + std::to_string(cap) + " bytes";
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > cap) {
        result.problem = too_large;
        return result;
    }
    // The size can change while the file is read: read one byte past the cap to see.
    std::string text(cap + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.problem = error_text(errno);
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > cap) {
        result.problem = too_large;
        return result;
    }
    text.resize(got);
    result.text = std::move(text);
    return result;
}

// Start-up's clean-up: our own temporary files, left by a save that was cut short.
void remove_stale_temporaries(int folder_fd) {
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    for_each_entry(folder_fd, [&](std::string_view entry) {
        if (!temporary_file_name(entry)) return;
        const std::string name(entry);
        struct stat st {};
        if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
        // A save of another copy of the game may be writing it right now.
        if (now - st.st_mtime <= kStaleAfterSeconds) return;
        stale.push_back(name);
    });
    for (const auto& name : stale) ::unlinkat(folder_fd, name.c_str(), 0);
}

fs::path absolute_from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/') return {};
    return value;
}

fs::path home_from_password_database() {
    const struct passwd* entry = ::getpwuid(::geteuid());
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') return {};
    return entry->pw_dir;
}

// Makes the folder and its missing parents, each with mode 0700; a folder that is there is
// left as it is. Failures are not looked at here: opening the folder afterwards tells.
void make_folders(const fs::path& folder) {
    fs::path sofar;
    for (const auto& part : folder) {
        sofar /= part;
        ::mkdir(sofar.c_str(), 0700);
    }
}

}  // namespace

// ---- The game folder -------------------------------------------------------------------------

fs::path default_game_folder() {
    fs::path base = absolute_from_environment("XDG_DATA_HOME");
    if (base.empty()) {
        fs::path home = absolute_from_environment("HOME");
        if (home.empty()) home = home_from_password_database();
        if (home.empty()) return {};
        base = home / ".local" / "share";
    }
    return base / "halverne" / "korvane";
}

std::optional<std::string> game_folder_problem(const fs::path& folder) {
    std::string problem;
    if (open_folder(folder, problem).ok()) return std::nullopt;
    return problem;
}

void create_game_folder() {
    const fs::path folder = game_paths.game_folder;
    if (!folder.empty()) make_folders(folder);
    std::string problem;
    const Descriptor fd = open_folder(folder, problem);
    if (!fd.ok()) {
        std::cerr << "korvane: games cannot be saved: ";
        if (folder.empty())
            std::cerr << "no home folder is known (set HOME or XDG_DATA_HOME)\n";
        else
            std::cerr << "the game folder " << folder.string() << " is not used: " << problem << '\n';
        game_paths.game_folder.clear();
        return;
    }
    remove_stale_temporaries(fd.get());
}

// ---- Names -----------------------------------------------------------------------------------

fs::path find_any_case(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / fs::path(std::string(name));
    if (!plain_entry_name(name)) return exact;
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return exact;
    return folder / lookup_any_case(fd.get(), name);
}

// ---- Reading ---------------------------------------------------------------------------------

FileText read_file_capped(const fs::path& path, std::size_t cap) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return read_open_file(fd, cap);
}

FileText read_folder_file(const fs::path& folder, std::string_view name, std::size_t cap) {
    FileText result;
    if (!plain_entry_name(name)) {
        result.problem = "the name is not one of a file in the folder";
        return result;
    }
    const Descriptor dir = open_folder(folder, result.problem);
    if (!dir.ok()) return result;
    const std::string entry = lookup_any_case(dir.get(), name);
    const Descriptor fd(::openat(dir.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return read_open_file(fd, cap);
}

// ---- Writing ---------------------------------------------------------------------------------

bool temporary_file_name(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempRandomLength + kTempSuffix.size()) return false;
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return false;
    if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return false;
    for (const char c : name.substr(kTempPrefix.size(), kTempRandomLength))
        if (kTempLetters.find(c) == std::string_view::npos) return false;
    return true;
}

bool write_folder_file(const fs::path& folder, std::string_view name, std::string_view text) {
    if (!plain_entry_name(name)) return false;
    std::string problem;
    const Descriptor dir = open_folder(folder, problem);
    if (!dir.ok()) return false;
    const std::string target = lookup_any_case(dir.get(), name);

    mode_t mode = 0;
    struct stat st {};
    if (::fstatat(dir.get(), target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link could point anywhere, a folder or a pipe is not ours to replace, and a
        // read-only file is one the player wants kept.
        if (!S_ISREG(st.st_mode) || !writable_by_player(st)) return false;
        mode = st.st_mode & 0777;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        return false;
    }

    // A name of our own, made exclusively: whatever anyone planted under some name, the text
    // goes only into a file this save created.
    std::string temp;
    Descriptor out;
    for (int attempt = 0; attempt < kTempNameTries && !out.ok(); ++attempt) {
        temp = fresh_temporary_name();
        out = Descriptor(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.ok() && errno != EEXIST) return false;
    }
    if (!out.ok()) return false;
    bool ok = write_all(out.get(), text);
    ok = ok && ::fchmod(out.get(), mode) == 0;
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    ok = ok && ::renameat(dir.get(), temp.c_str(), dir.get(), target.c_str()) == 0;
    if (!ok) {
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return false;
    }
    // The new name on disk too. Some file systems cannot flush a folder; the file itself is
    // whole and in place either way.
    ::fsync(dir.get());
    return true;
}

// ---- Data files ------------------------------------------------------------------------------

std::vector<fs::path> default_data_dirs(const fs::path& program) {
    std::vector<fs::path> dirs;
    std::error_code ec;
    // The running program's own file, wherever it was started from.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::weakly_canonical(program, ec);
    if (!ec && exe.has_parent_path()) {
        const fs::path prefix = exe.parent_path().parent_path();
        dirs.push_back(prefix / "share" / "korvane");
        // Installed as packaged games are: /usr/games/korvane, /usr/share/games/korvane.
        dirs.push_back(prefix / "share" / "games" / "korvane");
    }
#ifdef KORVANE_INSTALLED_DATA_DIR
    dirs.emplace_back(KORVANE_INSTALLED_DATA_DIR);
#endif
#ifdef KORVANE_SOURCE_DATA_DIR
    dirs.emplace_back(KORVANE_SOURCE_DATA_DIR);
#endif
    return dirs;
}

std::optional<fs::path> find_data_file(std::string_view name) {
    std::error_code ec;
    if (fs::is_regular_file(name, ec)) return fs::path(name);
    for (const auto& dir : game_paths.data_dirs) {
        const auto candidate = dir / name;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace korvane
