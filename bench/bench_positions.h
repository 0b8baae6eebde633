// Positions the solver benchmarks share.
#pragma once

#include <vector>

#include "board/board_grid.h"
#include "board/board_state.h"
#include "board/start_positions.h"

namespace korvane::bench {

// Catalogue board `board` with a peg on every cell but `holes`, its peg list in visiting order.
inline BoardState full_board_without(int board, const std::vector<Cell>& holes) {
    BoardState s;
    load_catalogue_board(s.grid, board);
    s.grid_kind = s.grid.kind_marker();
    for_each_board_cell(s.grid, [&](int r, int c) {
        if (s.grid.at(r, c) == kHole) s.grid.at(r, c) = kPeg;
    });
    for (const Cell h : holes) s.grid.at(h.row, h.column) = kHole;
    prepare_board(s);
    return s;
}

}  // namespace korvane::bench
