// Where the game keeps its files on this machine, and every rule for reading and writing them.
//
// The DOS game kept its files in C:\HALVERNE\Korvane\ and trusted that folder: nobody else
// could write to it, and only one copy of the game ran at a time. Here the folder lies among
// other people's files and two copies of the game may save at once, so every file the game
// reads or writes goes through this one module:
//   - the folder is the player's own (see default_game_folder and game_folder_problem);
//   - names are looked up as DOS did, without regard to letter case (find_any_case);
//   - a read takes regular files only, never follows a link, never waits on a pipe, and stops
//     at a size cap of the file's kind (read_file_capped, read_folder_file);
//   - a write goes to a new temporary file of its own in the same folder, which is flushed to
//     disk and renamed over the old file, so a reader sees the old file or the new one, never a
//     mixture, and a target that is a link, not a regular file or read-only is left alone
//     (write_folder_file).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct GamePaths {
    // The game folder: preferences, saved games and boards. Empty when the machine gives none
    // (or start-up refused it): the game then runs without saving.
    std::filesystem::path game_folder;
    // Where the data files are looked for after the working directory.
    std::vector<std::filesystem::path> data_dirs;
};
extern GamePaths& game_paths;  // a member of the game state (game/game_state.h)

// ---- The game folder -------------------------------------------------------------------------

// $XDG_DATA_HOME/halverne/korvane, else $HOME/.local/share/halverne/korvane, else the same
// below the home folder the password database gives for the player. Values of XDG_DATA_HOME and
// HOME that are not absolute paths are ignored, as the XDG rules ask. Empty when none of them
// gives a folder: a shared temporary folder is never used, since anyone could make it first.
std::filesystem::path default_game_folder();

// Why the game may not keep its files in `folder`, or nothing when it may: it must be a folder
// (a link to one is followed) that belongs to the player and that no one else can write to.
// Anyone who can write into the folder can plant links and files where the game's own go.
std::optional<std::string> game_folder_problem(const std::filesystem::path& folder);

// Start-up: creates game_paths.game_folder when missing (mode 0700, and so are the parents it
// has to make), checks it with game_folder_problem and removes temporary files that a save cut
// short left behind (stale_temporary). A folder that cannot be used is emptied from
// game_paths, and the reason is written once on standard error; nothing else is said.
void create_game_folder();

// ---- Names -----------------------------------------------------------------------------------

// The entry of `folder` that the DOS name `name` stands for. DOS names ignore letter case, so
// an existing entry of the same name in any case is the one meant: the exact spelling when it
// exists, otherwise the first match in byte order of the names. Without a match, folder / name.
std::filesystem::path find_any_case(const std::filesystem::path& folder, std::string_view name);

// ---- Reading ---------------------------------------------------------------------------------

// The size caps of the files the game reads, in bytes. Past its cap a file is damaged.
// The largest saved game is about 20 000 bytes (both stacks full, every value six characters).
inline constexpr std::size_t kSavedGameCap = std::size_t{1} << 20;
// The preferences file is one line of 47 bytes.
inline constexpr std::size_t kPreferencesCap = 1024;
// KORVANE.PIC is 4 643 bytes; 1101 16-bit values with CR LF after each take at most 8 808.
inline constexpr std::size_t kPictureFileCap = 9 * 1024;
// KORVANE.HLX is 3 822 bytes; its last topic starts at byte 2886 and fills at most one page.
inline constexpr std::size_t kHelpFileCap = 6 * 1024;

// The bytes of a file, or why there are none (for a message on a terminal).
struct FileText {
    std::optional<std::string> text;
    std::string problem;  // empty when text holds the file
};

// Reads the file at `path` (anywhere): a regular file only, opened without following a link
// in its last part and without waiting (a pipe of that name is refused at once), of at most
// `cap` bytes.
FileText read_file_capped(const std::filesystem::path& path, std::size_t cap);

// Reads the file `name` of `folder`, found with find_any_case, by the rules of
// read_file_capped; refused also when game_folder_problem refuses the folder.
FileText read_folder_file(const std::filesystem::path& folder, std::string_view name, std::size_t cap);

// ---- Writing ---------------------------------------------------------------------------------

// Writes `text` as the file `name` of `folder`, replacing an existing entry of that name in any
// letter case and keeping its spelling. The text goes to a new temporary file in the folder
// (created exclusively, never through a link, mode 0600 until written, then the old file's
// mode, or for a new file the mode a plain creation would give), is flushed to disk and renamed
// over the target; then the folder is flushed, so the new name survives a power cut. False, and
// the old file left exactly as it was, when the folder is refused (game_folder_problem), when
// the target is a link, not a regular file, or not writable by the player (DOS refused to
// overwrite a read-only file), and on any failure of the steps (the temporary file is removed).
bool write_folder_file(const std::filesystem::path& folder, std::string_view name, std::string_view text);

// Whether `name` is one of the temporary files write_folder_file makes.
bool temporary_file_name(std::string_view name);

// ---- Data files ------------------------------------------------------------------------------

// The installed data folders: beside the program (../share/korvane), the configured install
// folder, and the source tree's data folder for a program run from its build folder.
std::vector<std::filesystem::path> default_data_dirs(const std::filesystem::path& program);
// A data file in the working directory, else in the first data folder holding it.
std::optional<std::filesystem::path> find_data_file(std::string_view name);

}  // namespace korvane
