#include <string>

#include "app/play.h"
#include "board/rules.h"
#include "board/start_positions.h"
#include "display/board_renderer.h"
#include "display/screen.h"
#include "display/status_panel.h"
#include "input/keyboard_pointer.h"
#include "input/mymo.h"
#include "ui/menu_bar.h"

namespace korvane {

PlayState play;

void draw_play_screen() {
    play_screen.screen_drawn = true;
    reset_pointer_for_play(board.grid_kind);
    clear_screen();
    draw_status_panel();
    draw_board();
    draw_menu_titles();
}

Continuation start_catalogue_game(int index) {
    if (index > 0) {
        load_catalogue_board(board.grid, index);
        board.grid_kind = board.grid.kind_marker();
    }
    return start_game();
}

Continuation start_game() {
    app.current_file_name.clear();
    board.undo_count = 0;
    board.redo_count = 0;
    play.win_shown = false;
    play.end_message_shown = false;
    return begin_play();
}

Continuation begin_play() {
    clear_screen();
    mouse_hide();
    prepare_board(board);
    board.possible_moves_known = false;
    play_screen.screen_drawn = false;
    return Continuation::PlayLoopEntry;
}

Continuation play_loop_entry() {
    play.game_dirty = false;
    board.selection_state = SelectionState::NoSelection;
    reset_move_count(board);
    return play_loop();
}

namespace {

void key_steps(std::string key) {
    mouse_hide();
    play.menu_request = 0;
    play.item_request = 0;
    if (key.size() == 2) key = key.substr(1);
    if (keyboard_pointer.keyboard_mode) {
        move_pointer(key, board.grid_kind);
        if (key == " " || key == "\r") board_click(keyboard_pointer.pointer_x, keyboard_pointer.pointer_y);
    }
}

void click_steps() {
    while (mouse_state(0) != 0) {
    }
    const int x = mouse_state(1);
    const int y = mouse_state(2);
    if (y > 60 && y < 80 && x > 40 && x < 470) return;  // the menu bar
    board_click(x, y);
}

}  // namespace

Continuation play_loop() {
    for (;;) {
        if (!play_screen.screen_drawn) draw_play_screen();
        if (!play_screen.board_drawn) draw_board();
        draw_pointer();
        const std::string key = poll_key();
        if (!key.empty()) {
            erase_pointer();
            key_steps(key);
            continue;
        }
        show_pointer();
        if (mouse_state(0) != 0 && !keyboard_pointer.keyboard_mode) {
            mouse_hide();
            click_steps();
            continue;
        }
        end_of_game_check();
    }
}

}  // namespace korvane
