#include <gtest/gtest.h>

#include "display/screen.h"
#include "game/run.h"
#include "game_harness.h"
#include "ui/text_entry.h"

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

TEST(GameState, ResetPutsBackTheRandomSequenceAndTheRaisedDialog) {
    // Start-up seeds the random numbers from the clock, so no screen shows a left-over state;
    // the reset itself must still put it back, with every other member.
    reset_game_state();
    const float first = random_value();
    seed_random(12345.0);
    random_value();
    entry_dialog_raised = true;
    reset_game_state();
    EXPECT_EQ(random_state, kRandomStateAtStart);
    EXPECT_EQ(random_value(), first);
    EXPECT_FALSE(entry_dialog_raised);
}

}  // namespace
}  // namespace korvane
