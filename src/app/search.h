// "Search Solution" on the play screen (search.cpp).
#pragma once

namespace korvane {

// The most pegs the game searches from, and what it says of a position with more; the command
// line's --solve keeps the same limit unless told otherwise.
inline constexpr int kMostSearchPegs = 30;
inline constexpr const char* kTooManyPegsMessage = "  Solution can't be found infeasible time.";

// Looks for a way down to one peg and leaves it on the redo stack, with the warning, the
// progress bar and the stop by a click.
void search_solution();

}  // namespace korvane
