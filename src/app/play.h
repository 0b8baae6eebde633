// Play: the loop that runs while a game is on the screen, the board operations that draw and
// announce, and the start of a game.
#pragma once

#include "app/app_state.h"

namespace korvane {

struct PlayState {
    bool game_dirty = false;         // changed since started, opened or saved
    bool win_shown = false;          // "You did it!" has been shown for this game
    bool end_message_shown = false;  // an end-of-game message has been shown; undo clears it
    bool sound_on = false;
    int menu_request = 0;
    int item_request = 0;
};
extern PlayState play;

// The board operations of play: each changes the board, then draws what changed.
void apply_move();
void undo_move();
void redo_move();
void clear_marks();
void show_all_moves();
void end_of_game_check();
void board_click(int x, int y);

void draw_play_screen();

// Where a game starts; each returns where the driver goes on.
Continuation start_catalogue_game(int index);
Continuation start_game();
Continuation begin_play();
Continuation play_loop_entry();
Continuation play_loop();

}  // namespace korvane
