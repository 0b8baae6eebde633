// Runs the whole game on the headless machine with a script, for tests of the screens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"

namespace korvane::testing {

// A fresh temporary folder, removed when the object goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct GameRun {
    std::unique_ptr<platform::HeadlessPlatform> machine;
    int exit_status = -1;
    std::string terminal;  // what the program printed
    // Colour index of a pixel of the screen as it was when the script ran out.
    int pixel(int x, int y) const;
    // The characters shown in text cells (row, column) onwards, read back by their glyphs in
    // any colour; '?' for a cell that holds no character of the font.
    std::string text(int row, int column, int length) const;
};

// Runs the game with the script; the game folder is a fresh temporary folder unless one is
// given, and the data files come from the source tree unless data_dir says otherwise.
GameRun run_game(const std::string& script, const std::filesystem::path& game_folder = {},
                 const std::filesystem::path& data_dir = KORVANE_TEST_DATA_DIR);

// The keys that take the program past the welcome screen.
inline constexpr const char* kPastWelcome = "key Space\n";

// Compares the final screen with a golden PNG of the repository; on a difference (or when the
// golden file is missing) writes the actual screen beside it as NAME.png.actual and fails.
::testing::AssertionResult matches_golden(const GameRun& run, const std::string& name);

}  // namespace korvane::testing
