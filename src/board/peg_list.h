// Keeping the peg list in step with the grid.
#pragma once

#include "board/board_state.h"

namespace korvane {

// Empties the list. The head's own links keep stale values until the next append overwrites them.
void peg_list_reset(PegList& list);

// Adds the cell at the tail.
void peg_list_append(PegList& list, Cell cell);

// Unlinks a cell that is in the list; its own links are left as they were.
void peg_list_remove(PegList& list, Cell cell);

}  // namespace korvane
