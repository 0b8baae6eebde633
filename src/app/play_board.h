// The board operations of play (play_board.cpp): each changes the board through its board/ part,
// then draws what changed and announces it. "clear" erases what is drawn; "forget" changes the
// data alone and leaves the drawing to the caller.
#pragma once

namespace korvane {

void apply_move();
void undo_move();
void redo_move();
// Erases the marks on the screen and ends the selection.
void clear_marks();
// Forgets every mark without drawing, when any are shown; the command that calls it redraws
// everything.
void forget_marks();
void show_all_moves();
void end_of_game_check();
// A click on the board (or Space or Enter on the keyboard pointer) at (x, y).
void board_click(int x, int y);

}  // namespace korvane
