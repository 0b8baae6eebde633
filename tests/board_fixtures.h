// Boards for the tests of the pure core and the file formats: catalogue boards ready to play,
// an empty grid to draw on, and the walks of the peg list. Header only, like the boards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_grid.h"
#include "board/board_state.h"
#include "board/start_positions.h"

namespace korvane {

// GoogleTest prints cells as (row, column).
inline void PrintTo(const Cell& cell, std::ostream* out) { *out << "(" << cell.row << ", " << cell.column << ")"; }

namespace testing {

inline std::string cell_name(Cell cell) {
    return "(" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ")";
}

// Catalogue board `index` as its entry holds it.
inline BoardGrid catalogue_grid(int index) {
    BoardGrid grid;
    load_catalogue_board(grid, index);
    return grid;
}

// Catalogue board `index` as a game starts it: its kind from the marker, the peg list built.
inline BoardState catalogue_game(int index) {
    BoardState state;
    state.grid = catalogue_grid(index);
    state.grid_kind = state.grid.kind_marker();
    prepare_board(state);
    return state;
}

// A grid without a single cell: every value "no cell", every row's range empty.
inline BoardState no_cells() {
    BoardState state;
    for (auto& row : state.grid.value) row.fill(kNoCell);
    for (int r = 0; r < kGridRows; ++r) {
        state.grid.at(r, kFirstColumnSlot) = 20;
        state.grid.at(r, kLastColumnSlot) = 0;
    }
    return state;
}

// A broken list can loop; no list holds more than a grid's worth of cells, so the walks stop there.
inline constexpr std::size_t kLongestPegList = kGridRows * kGridColumns;

// The list from head to tail.
inline std::vector<Cell> forward(const PegList& list) {
    std::vector<Cell> cells;
    if (list.empty()) return cells;
    for (Cell c = list.first(); cells.size() < kLongestPegList; c = list.next(c)) {
        cells.push_back(c);
        if (c == list.tail) break;
    }
    return cells;
}

// The list from tail to head.
inline std::vector<Cell> backward(const PegList& list) {
    std::vector<Cell> cells;
    for (Cell c = list.tail; !(c == kPegListHead) && cells.size() < kLongestPegList; c = list.previous(c))
        cells.push_back(c);
    return cells;
}

// The list from head to tail; the backward links must tell the same story.
inline std::vector<Cell> peg_order(const PegList& list) {
    const std::vector<Cell> cells = forward(list);
    std::vector<Cell> back = backward(list);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, cells) << "the backward links disagree";
    return cells;
}

}  // namespace testing
}  // namespace korvane
