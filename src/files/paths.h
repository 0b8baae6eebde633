// Where the game keeps its files on this machine.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

struct GamePaths {
    // The game folder: preferences and saved games.
    std::filesystem::path game_folder;
    // Where the data files are looked for after the working directory.
    std::vector<std::filesystem::path> data_dirs;
};
extern GamePaths& game_paths;  // a member of the game state (app/game_state.h)

// $XDG_DATA_HOME/halverne/korvane, or ~/.local/share/halverne/korvane.
std::filesystem::path default_game_folder();
// The installed data folders: beside the program (../share/korvane), the configured install
// folder, and the source tree's data folder for a program run from its build folder.
std::vector<std::filesystem::path> default_data_dirs(const std::filesystem::path& program);
// A data file in the working directory, else in the first data folder holding it.
std::optional<std::filesystem::path> find_data_file(std::string_view name);
// Creates the game folder; a failure is ignored (the game then runs without saved files).
void create_game_folder();

}  // namespace korvane
