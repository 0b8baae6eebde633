// Closing the window is the Exit of the screen in front: in play and in the editor the save
// prompt comes first, and while a dialog, a menu, the help or a search is up the close waits
// for the screen's own loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/play_state.h"
#include "board/board_state.h"
#include "display/screen.h"
#include "game_harness.h"

namespace korvane {
namespace {

using testing::click_cell;
using testing::run_game;
using testing::start_board;

bool shows_prompt(const testing::GameRun& run) { return run.text(14, 24, 22) == "Save before proceding?"; }

// The program ended by itself (a shutdown) before the script ran out.
bool ended(const testing::GameRun& run) {
    return run.exit_status == 0 && !run.machine->script_finished() &&
           screen.palette[15] == standard_palette_entry(15);
}

// The 15-hole triangle after its first move: a game with something to lose.
std::string changed_game() { return start_board(2) + testing::play_moves(testing::kTriangleSolution, 1); }

// A line the script only reaches when the game is still running after the lines before it.
constexpr const char* kStillRunning = "key Alt+K\nkey Esc\n";

TEST(CloseWindow, InPlayTheSavePromptDecides) {
    testing::TempFolder folder;
    struct Case {
        const char* what;
        const char* answer;
        bool ends;
    };
    const Case cases[] = {
        {"Cancel keeps the game", "key Esc\n", false},
        {"No ends without saving", "key N\n", true},
        {"Yes saves, then ends", "key Y\ntext closed\nkey Enter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto asked = run_game(changed_game() + "close\n", folder.path());
        EXPECT_TRUE(shows_prompt(asked));
        EXPECT_TRUE(asked.machine->script_finished());

        // After Cancel the game goes on: the second move of the solution is made.
        const auto run = run_game(changed_game() + "close\n" + c.answer +
                                      click_cell(7, 11, true) + click_cell(7, 9, true),
                                  folder.path());
        EXPECT_EQ(ended(run), c.ends);
        if (!c.ends) {
            EXPECT_EQ(board.undo_count, 2);
            EXPECT_FALSE(shows_prompt(run));
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "closed.KVB"));
}

TEST(CloseWindow, WithNothingToLoseEndsAtOnce) {
    const std::string cases[] = {
        start_board(2) + "close\n",  // a game with no move made
        std::string(testing::kPastWelcome) + "close\n",  // the title screen
        "close\nkey Space\n",  // the welcome screen
    };
    for (const std::string& script : cases) {
        const auto run = run_game(script + kStillRunning);
        EXPECT_TRUE(ended(run)) << script;
    }
}

TEST(CloseWindow, InTheEditorTheSavePromptDecides) {
    testing::TempFolder folder;
    const std::string peg = std::string(testing::kPastWelcome) + "key E\n" + click_cell(5, 6, false) +
                            click_cell(5, 6, false);
    const auto asked = run_game(peg + "close\n", folder.path());
    EXPECT_TRUE(shows_prompt(asked));
    EXPECT_EQ(board.peg_count, 1);

    // Cancel: the editor goes on and takes the next click (the peg becomes an empty position).
    const auto cancelled = run_game(peg + "close\nkey Esc\n" + click_cell(5, 6, false), folder.path());
    EXPECT_FALSE(ended(cancelled));
    EXPECT_EQ(board.peg_count, 0);
    EXPECT_EQ(board.grid.at(5, 6), kEditorOnly);

    EXPECT_TRUE(ended(run_game(peg + "close\nkey N\n" + kStillRunning, folder.path())));
}

TEST(CloseWindow, WaitsForWhatIsOnTheScreen) {
    struct Case {
        const char* what;
        std::string open;   // puts it on the screen
        const char* shown;  // text it shows, where it stands in the text grid
        const char* leave;  // takes it off again
    };
    const Case cases[] = {
        {"a menu", "key Alt+K\n", "", "key Esc\n"},
        {"the about box", "key Alt+A\n", "by HALVERNE", "key Enter\n"},
        {"the help", "key Alt+H H\n", "Introduction", "key Esc\n"},
        {"the preferences", "key Alt+O P\n", "iece Color", "key Esc\n"},
        {"a file name dialog", "key Alt+K A\n", "Save game as:", "key Esc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = run_game(changed_game() + c.open);
        const auto waiting = run_game(changed_game() + c.open + "close\n");
        EXPECT_TRUE(waiting.machine->script_finished()) << "the close did not wait";
        EXPECT_TRUE(waiting.machine->pixels() == before.machine->pixels()) << "the close changed the screen";
        if (*c.shown) {
            EXPECT_TRUE(waiting.shows(c.shown));
        }

        const auto asked = run_game(changed_game() + c.open + "close\n" + c.leave);
        EXPECT_TRUE(shows_prompt(asked));
    }

    // On the title screen the dialog goes first, then the program ends.
    const std::string open_game = std::string(testing::kPastWelcome) + "key o\nclose\n";
    const auto waiting = run_game(open_game);
    EXPECT_TRUE(waiting.machine->script_finished());
    EXPECT_TRUE(waiting.shows("Open game:"));
    EXPECT_TRUE(ended(run_game(open_game + "key Esc\n" + kStillRunning)));
}

// The 28-hole triangle after one move has 26 pegs: its search runs for a long time. A close
// stops it as a click would, with every search move taken back, and then asks.
TEST(CloseWindow, StopsASearchFirst) {
    const std::string search = start_board(4) + click_cell(4, 9, true) + click_cell(4, 7, true) +
                               "key Alt+H S\nkey Enter\nwait 0.05\nclose\n";
    const auto run = run_game(search);
    ASSERT_EQ(board.undo_count, 1) << "the first move was not made";
    EXPECT_EQ(board.peg_count, 26);
    EXPECT_EQ(board.redo_count, 0);
    EXPECT_TRUE(shows_prompt(run));
    EXPECT_FALSE(run.shows("A solution was found."));
}

}  // namespace
}  // namespace korvane
