// The preferences file reader on arbitrary bytes: KORVANE.PRF in a scratch game folder, read as
// start-up reads it. The result must always be four values in range, and values the Save button
// writes must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "board/preferences.h"
#include "files/paths.h"
#include "files/preferences_file.h"
#include "fuzz_checks.h"

using namespace korvane;
using korvane::fuzzing::check;

namespace {

std::filesystem::path folder;

void write_bytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "the scratch file can be written");
    if (size > 0) check(std::fwrite(data, 1, size, file) == size, "the whole scratch file written");
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/korvane-fuzz-prf-XXXXXX";
    check(mkdtemp(pattern) != nullptr, "a scratch folder");
    folder = pattern;
    game_paths.game_folder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_bytes(folder / kPreferencesFileName, data, size);
    preferences = {-7, -7, -7, -7};
    load_preferences();
    check(preferences_in_range(preferences), "loaded preferences are in range");

    const Preferences read = preferences;
    const std::string text = preferences_file_text(read);
    check(text.size() == kPreferencesFileSize, "the written line has its size");
    write_bytes(folder / kPreferencesFileName, text.data(), text.size());
    preferences = {-7, -7, -7, -7};
    load_preferences();
    check(preferences.diagonal_move == read.diagonal_move && preferences.ask_save_change == read.ask_save_change &&
              preferences.undo_redo_enabled == read.undo_redo_enabled && preferences.piece_colour == read.piece_colour,
          "saved preferences read back");
    return 0;
}
