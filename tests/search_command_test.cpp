#include <gtest/gtest.h>

#include "app/play_state.h"
#include "board/board_state.h"
#include "board/rules.h"
#include "game_harness.h"

namespace korvane {
namespace {

using testing::click_cell;
using testing::run_game;
using testing::start_board;

const std::string kSearch = "key Alt+H s\n";

TEST(SearchCommand, SmallPositionsAreSolvedAtOnceAndTheSolutionWaitsOnTheRedoStack) {
    const auto run = run_game(start_board(1) + kSearch);
    EXPECT_TRUE(run.shows("A solution was found."));
    EXPECT_TRUE(run.shows("Select Redo to see a solution."));
    EXPECT_EQ(board.peg_count, 9);
    EXPECT_EQ(board.undo_count, 0);
    EXPECT_EQ(board.redo_count, 8);
    EXPECT_TRUE(play.win_shown);
    // Redo to the end: one peg and no "You did it!".
    const auto replayed = run_game(start_board(1) + kSearch + "key Enter\nkey Alt+M d\n");
    EXPECT_EQ(board.peg_count, 1);
    EXPECT_EQ(board.redo_count, 0);
    EXPECT_FALSE(replayed.shows("You did it!"));
}

TEST(SearchCommand, MoreThanTenPegsWarnFirstAndMoreThanThirtyAreRefused) {
    auto run = run_game(start_board(2) + kSearch);
    EXPECT_TRUE(run.shows("It might take long time."));
    EXPECT_TRUE(run.shows("Click to stop search."));
    EXPECT_EQ(board.redo_count, 0);
    run = run_game(start_board(2) + kSearch + "key Enter\n");
    EXPECT_TRUE(run.shows("A solution was found."));
    EXPECT_EQ(board.redo_count, 13);
    run = run_game(start_board(13) + kSearch);
    EXPECT_TRUE(run.shows("Solution can't be found in"));
    EXPECT_TRUE(run.shows("feasible time."));
    EXPECT_EQ(board.redo_count, 0);
}

TEST(SearchCommand, ADeadPositionHasNoSolutionAndKeepsTheGamesMoves) {
    // On the 10-hole triangle this first move leaves eight pegs that can never come to one.
    const auto run = run_game(start_board(1) + click_cell(6, 10, true) + click_cell(4, 8, true) + kSearch);
    EXPECT_TRUE(run.shows("No solution found."));
    EXPECT_EQ(board.peg_count, 8);
    EXPECT_EQ(board.undo_count, 1);
    EXPECT_EQ(board.redo_count, 0);
    EXPECT_FALSE(play.win_shown);
}

TEST(SearchCommand, TheRightButtonTriesThePegsTheOtherWay) {
    run_game(start_board(2) + "click 380 70\nclick 390 134 right\nkey Enter\n");
    const auto right = board.redo_stack;
    const int count = board.redo_count;
    EXPECT_EQ(play.right_button_used, 1);
    run_game(start_board(2) + kSearch + "key Enter\n");
    EXPECT_EQ(board.redo_count, count);
    bool same = true;
    for (int i = 1; i <= count; ++i) same = same && board.redo_stack[i] == right[i];
    EXPECT_FALSE(same) << "both orders found the same solution";
}

TEST(SearchCommand, ALeftClickStopsALongSearchAndTakesEverythingBack) {
    // Thirty pegs on the cross: the search runs long enough to be stopped.
    const std::string start = start_board(13) + click_cell(5, 5, false) + click_cell(5, 7, false) +
                              click_cell(3, 6, false) + click_cell(5, 6, false);
    const auto before = run_game(start);
    const BoardGrid grid = board.grid;
    const auto run = run_game(start + kSearch + "key Enter\nclick 300 300\n");
    EXPECT_EQ(board.grid, grid);
    EXPECT_EQ(board.peg_count, 30);
    EXPECT_EQ(board.undo_count, 2);
    EXPECT_EQ(board.redo_count, 0);
    EXPECT_FALSE(run.shows("solution"));
    (void)before;
}

}  // namespace
}  // namespace korvane
