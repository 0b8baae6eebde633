// The editor's rules on a board in editor form (board/transforms.h): the click cycle, the reverse
// jumps that make two pegs of one, and the peg count that follows both. Like play's rules they
// change the data and return the cells to redraw; the editor screen draws them.
#pragma once

#include <vector>

#include "board/board_state.h"

namespace korvane {

struct EditorClick {
    bool on_working_area = false;  // the click fell on a position of the working area
    std::vector<Cell> changed;     // the cells to redraw, in the order they changed
};

// A click of the editor on `cell`. With the left button the position takes the next value of the
// click cycle (transforms.h) and becomes the selected cell; peg_count follows. With the right
// button a peg becomes the selected cell, and a hole, while the selected cell holds a peg, is
// the target of a reverse jump from it. Only positions of the working area can be edited: a
// board may carry holes outside it (catalogue board 13 has some right of it), which belong to no
// row and are not drawn in the editor's frame; those, and positions that are no cell at all,
// change nothing.
EditorClick editor_click(BoardState& state, Cell cell, bool right_button, bool diagonal_move);

// Undoing a jump of play: the peg at selected_cell jumps back over an empty middle cell onto the
// empty target_cell, along a line a peg of play could jump on, leaving pegs on both; over_cell
// becomes the middle cell and peg_count grows by one. Returns from, over, to; nothing when the
// jump cannot be made.
std::vector<Cell> reverse_jump(BoardState& state, bool diagonal_move);

}  // namespace korvane
