// Checks shared by the fuzz targets: a failed check stops the run as a crash, so that the
// fuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "board/board_state.h"

namespace korvane::fuzzing {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char* what) {
    if (!condition) fail(what);
}

// The peg list holds exactly the cells of the grid that hold a peg, each once, and peg_count is
// their number.
inline void check_peg_list(const BoardState& state) {
    bool listed[kGridRows][kGridColumns] = {};
    int listed_count = 0;
    Cell cell = kPegListHead;
    while (cell != state.pegs.tail) {
        cell = state.pegs.next(cell);
        check(cell.row >= 1 && cell.row <= 9 && cell.column >= 1 && cell.column <= kLastCellColumn,
              "peg list cell inside the board");
        check(!listed[cell.row][cell.column], "peg list cell listed once");
        listed[cell.row][cell.column] = true;
        ++listed_count;
        check(state.grid.at(cell.row, cell.column) == kPeg, "peg list cell holds a peg");
    }
    int grid_count = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= kLastCellColumn; ++c)
            if (state.grid.at(r, c) == kPeg) {
                check(listed[r][c], "every peg of the grid is listed");
                ++grid_count;
            }
    check(grid_count == listed_count, "peg list length");
    check(state.peg_count == grid_count, "peg_count is the number of pegs");
}

}  // namespace korvane::fuzzing
