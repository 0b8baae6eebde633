// Play: the loop that runs while a game is on the screen, the board operations that draw and
// announce, and the start of a game.
#pragma once

#include "app/app_state.h"
#include "ui/menu_bar.h"

namespace korvane {

struct PlayState {
    bool game_dirty = false;         // changed since started, opened or saved
    bool win_shown = false;          // "You did it!" has been shown for this game
    bool end_message_shown = false;  // an end-of-game message has been shown; undo clears it
    bool sound_on = false;
    int right_button_used = 0;  // the menu command was chosen with the right button
};
extern PlayState& play;  // a member of the game state (app/game_state.h)

// The board operations of play: each changes the board, then draws what changed.
void apply_move();
void undo_move();
void redo_move();
void clear_marks();
void show_all_moves();
void end_of_game_check();
void board_click(int x, int y);

void draw_play_screen();

// Where the play loop goes on after a command.
enum class PlayContinuation { ResumeLoop, TitleLoop, StartGame, BeginPlay, PlayLoopEntry, EditorEntry };

PlayContinuation dispatch_play_command(PlayCommand command);
// How a play menu shows a command: grey, or checked.
ItemDecoration decorate_play_item(int command);
// Opens play menu m (0: the about box) and carries out the command chosen in it.
PlayContinuation run_play_menu(int m);
// Whether a command that leaves the game asks "Save before proceding?" first.
bool unsaved_game();
// "Save before proceding?" with the screen under it put back; the answer.
int offer_save_first();
// Forgets every mark without drawing; the command that calls it redraws everything.
void drop_marks();
// "Search Solution": looks for a way down to one peg and leaves it on the redo stack.
void search_solution();

// Where a game starts; each returns where the driver goes on.
Continuation start_catalogue_game(int index);
Continuation start_game();
Continuation begin_play();
Continuation play_loop_entry();
Continuation play_loop();

}  // namespace korvane
