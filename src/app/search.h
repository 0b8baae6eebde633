// "Search Solution" on the play screen (search.cpp).
#pragma once

namespace korvane {

// Looks for a way down to one peg and leaves it on the redo stack, with the warning, the
// progress bar and the stop by a click.
void search_solution();

}  // namespace korvane
