// Making, taking back and replaying moves, and the two move stacks.
#pragma once

#include <vector>

#include "board/board_state.h"

namespace korvane {

// Pushes a record on its stack. A stack already holding 200 moves is left as it is and false is
// returned; no game gets there (see kMaxStackedMoves).
bool push_undo(BoardState& state, const MoveRecord& record);
bool push_redo(BoardState& state, const RedoRecord& record);

// The three cells of a move, in the order the caller redraws them; empty when nothing changed.
using MoveCells = std::vector<Cell>;

// Jumps from selected_cell to target_cell, which the caller has found legal: sets over_cell to
// the midpoint, moves the peg in the grid and in the peg list (the landing cell goes to the
// tail), lowers peg_count, pushes the move on the undo stack and restarts the possible-move
// count. The redo stack is not touched. Returns from, over, to.
MoveCells apply_move_to_board(BoardState& state);

// Takes back the move on top of the undo stack and pushes it on the redo stack. selected_cell,
// over_cell and target_cell become its cells; the landing peg leaves the peg list and the moved
// peg, then the jumped one, go to its tail. Restarts the possible-move count. Returns to, over,
// from. The caller checks that there is a move to undo; with none, nothing changes.
MoveCells undo_move_on_board(BoardState& state);

// Takes the move on top of the redo stack into selected_cell and target_cell and applies it,
// which pushes it back on the undo stack. Returns from, over, to. The caller checks that there
// is a move to redo; with none, nothing changes.
MoveCells redo_move_on_board(BoardState& state);

// The player's move from selected_cell to target_cell: when it is the move on top of the redo
// stack it is replayed from there (the records below stay), otherwise it is applied and the redo
// stack emptied. Returns from, over, to.
MoveCells make_move_on_board(BoardState& state);

// Takes back the move on top of the undo stack in the data only: the moved peg and then the
// jumped one go back on the board and to the tail of the peg list, the landing peg leaves it.
// Nothing goes on the redo stack. With no move to take back, nothing changes.
void undo_quietly(BoardState& state);

// Turns pegs into holes and holes into pegs and exchanges the two move stacks: the moves that
// led here become the moves that lead on, on the complement of the position. The peg list is
// left as it was; the game start that follows rebuilds it.
void invert_position(BoardState& state);

}  // namespace korvane
