#include <string>

#include "app/play.h"
#include "board/rules.h"
#include "board/start_positions.h"
#include "display/board_renderer.h"
#include "display/screen.h"
#include "display/status_panel.h"
#include "input/keyboard_pointer.h"
#include "input/mymo.h"
#include "platform/keys.h"
#include "ui/menu_bar.h"

namespace korvane {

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

// What a key asks of play: a menu to open (0 the about box), or a command straight away.
struct KeyRequest {
    int menu = -1;
    PlayCommand command = PlayCommand::None;
};

// The Alt keys of play: Alt+A the about box, Alt and the first letter of a menu's title opens
// that menu, and three commands straight away: Exit, and Undo and Redo when there is something
// to take.
KeyRequest translate_alt_key(int scan) {
    if (scan == keys::alt_letter('a')) return {0, PlayCommand::None};
    if (const int menu = menu_of_alt_key(scan); menu > 0) return {menu, PlayCommand::None};
    if (scan == keys::alt_letter('x')) return {-1, PlayCommand::Exit};
    if (scan == keys::alt_letter('z') && board.undo_count > 0) return {-1, PlayCommand::Undo};
    if (scan == keys::alt_letter('r') && board.redo_count > 0) return {-1, PlayCommand::Redo};
    return {};
}

PlayContinuation key_steps(std::string key) {
    mouse_hide();
    KeyRequest request;
    if (key.size() == 2) {
        key = key.substr(1);
        request = translate_alt_key(static_cast<unsigned char>(key[0]));
    }
    if (request.command != PlayCommand::None) {
        // A command straight from the keyboard counts as chosen with the left button.
        play.right_button_used = 0;
        const PlayContinuation next = dispatch_play_command(request.command);
        if (next != PlayContinuation::ResumeLoop) return next;
    } else if (request.menu >= 0) {
        return run_play_menu(request.menu);
    }
    if (keyboard_pointer.keyboard_mode) {
        move_pointer(key, board.grid_kind);
        if (key == " " || key == std::string(1, keys::kEnter))
            board_click(keyboard_pointer.pointer_x, keyboard_pointer.pointer_y);
    }
    return PlayContinuation::ResumeLoop;
}

PlayContinuation click_steps() {
    wait_for_release();
    const int x = mouse_state(1);
    const int y = mouse_state(2);
    if (in_menu_bar(x, y)) {
        const int menu = menu_at_x(x);
        if (menu <= kMenuCount) return run_play_menu(menu);
        return PlayContinuation::ResumeLoop;
    }
    board_click(x, y);
    return PlayContinuation::ResumeLoop;
}

}  // namespace

Continuation play_loop() {
    for (;;) {
        if (!play_screen.screen_drawn) draw_play_screen();
        if (!play_screen.board_drawn) draw_board();
        draw_pointer();
        PlayContinuation next = PlayContinuation::ResumeLoop;
        note_unsaved_work(unsaved_game());
        if (take_close_request()) {
            // Closing the window is Exit: the save prompt, then the end.
            erase_pointer();
            mouse_hide();
            next = dispatch_play_command(PlayCommand::Exit);
        } else if (const std::string key = poll_key(); !key.empty()) {
            erase_pointer();
            next = key_steps(key);
        } else {
            show_pointer();
            if (mouse_state(0) != 0 && !keyboard_pointer.keyboard_mode) {
                mouse_hide();
                next = click_steps();
            } else {
                end_of_game_check();
            }
        }
        switch (next) {
        case PlayContinuation::ResumeLoop:
            break;
        case PlayContinuation::TitleLoop:
            return Continuation::TitleLoop;
        case PlayContinuation::StartGame:
            return start_game();
        case PlayContinuation::BeginPlay:
            return begin_play();
        case PlayContinuation::PlayLoopEntry:
            return Continuation::PlayLoopEntry;
        case PlayContinuation::EditorEntry:
            return Continuation::EditorEntry;
        }
    }
}

}  // namespace korvane
