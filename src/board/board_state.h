// The board in play or in the editor, and its kind of grid.
#pragma once

#include "board/board_grid.h"

namespace korvane {

struct BoardState {
    BoardGrid grid;
    GridKind grid_kind = GridKind::Square;
};
extern BoardState board;

}  // namespace korvane
