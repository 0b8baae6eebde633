#include "files/paths.h"

#include <cstdlib>
#include <system_error>

namespace korvane {

std::filesystem::path default_game_folder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "halverne" / "korvane";
}

std::vector<std::filesystem::path> default_data_dirs(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> dirs;
    std::error_code ec;
    // The running program's own file, wherever it was started from.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::weakly_canonical(program, ec);
    if (!ec && exe.has_parent_path()) dirs.push_back(exe.parent_path().parent_path() / "share" / "korvane");
#ifdef KORVANE_INSTALLED_DATA_DIR
    dirs.emplace_back(KORVANE_INSTALLED_DATA_DIR);
#endif
#ifdef KORVANE_SOURCE_DATA_DIR
    dirs.emplace_back(KORVANE_SOURCE_DATA_DIR);
#endif
    return dirs;
}

std::optional<std::filesystem::path> find_data_file(std::string_view name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) return std::filesystem::path(name);
    for (const auto& dir : game_paths.data_dirs) {
        const auto candidate = dir / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

void create_game_folder() {
    std::error_code ignored;
    std::filesystem::create_directories(game_paths.game_folder, ignored);
}

}  // namespace korvane
