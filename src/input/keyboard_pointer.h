// The software arrow pointer that stands in for the mouse when the game is played from the
// keyboard: it jumps from cell to cell under the arrow keys, the keypad and Home, End, PgUp and
// PgDn, and Space or Enter clicks at its tip.
#pragma once

#include <string_view>

#include "board/board_grid.h"
#include "display/screen.h"

namespace korvane {

struct KeyboardPointer {
    bool keyboard_mode = false;  // the keyboard pointer is used instead of the mouse
    int pointer_x = 0;           // the tip
    int pointer_y = 0;
    int pointer_step_x = 36;
    int pointer_step_y = 35;
    bool pointer_drawn = false;  // on the screen, with what it covers in pointer_background
    ImageBuffer pointer_background;
};
extern KeyboardPointer& keyboard_pointer;  // a member of the game state (game/game_state.h)

// The start on the play screen: the tip inside the middle cell of either lattice.
void reset_pointer_for_play(GridKind kind);
// Moves the tip by one lattice step for a movement key ("H", "P", "K", "M", "G", "O", "I", "Q"
// or the keypad digits) within the board well; any other key changes nothing.
void move_pointer(std::string_view key, GridKind kind);
void draw_pointer();
void erase_pointer();

}  // namespace korvane
