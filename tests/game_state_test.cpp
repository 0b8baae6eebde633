#include <gtest/gtest.h>

#include "game_harness.h"

namespace korvane {
namespace {

using testing::run_game;
using testing::start_board;

TEST(GameState, EveryRunStartsFromTheSameState) {
    // A run that ends with the name entry raised over the file list ("Open game:") leaves
    // nothing behind: the next run's "Save game as:" stands in its usual place.
    const std::string save_as = start_board(2) + "key Alt+K a\n";
    const auto fresh = run_game(save_as);
    ASSERT_EQ(fresh.text(13, 25, 13), "Save game as:");
    run_game(start_board(2) + "key Alt+K o\n");
    const auto after_open = run_game(save_as);
    EXPECT_EQ(after_open.text(13, 25, 13), "Save game as:");
    EXPECT_TRUE(after_open.machine->pixels() == fresh.machine->pixels());
}

}  // namespace
}  // namespace korvane
