#include "editor/editor.h"

#include <string>

#include "app/errors.h"
#include "app/play_state.h"
#include "app/play_loop.h"
#include "board/board_state.h"
#include "board/editor_rules.h"
#include "board/preferences.h"
#include "board/transforms.h"
#include "display/board_renderer.h"
#include "display/frames.h"
#include "display/images.h"
#include "display/screen.h"
#include "display/status_panel.h"
#include "app/file_commands.h"
#include "files/help_viewer.h"
#include "input/keyboard_pointer.h"
#include "input/mymo.h"
#include "platform/keys.h"
#include "ui/board_screen.h"
#include "ui/menu_bar.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace korvane {

namespace {

Continuation editor_reset() {
    play.game_dirty = false;
    app.current_file_name.clear();
    board.undo_count = 0;
    board.redo_count = 0;
    app.board_index = 0;
    play_screen.screen_drawn = false;
    return editor_loop();
}

bool may_discard_board() { return may_discard(unsaved_board(), save_board_file); }

void edit_cell(int x, int y) {
    const EditorClick click = editor_click(board, cell_at(board.grid_kind, x, y), play.right_button_used != 0,
                                           preferences.diagonal_move != 0);
    if (!click.on_working_area) return;
    for (const Cell cell : click.changed) draw_cell(cell);
    if (board.peg_count > 0) play.game_dirty = true;
    show_peg_count();
}

// "Play": the board drawn is played from its start; without a peg, back to the title screen.
EditorContinuation play_the_board() {
    load_play_menus();
    if (board.peg_count > 0) {
        to_board_form(board.grid);
        app.board_index = 0;
        return EditorContinuation::StartPlay;
    }
    app.board_index = -1;
    return EditorContinuation::TitleLoop;
}

// The Board menu: every transform changes the board (Fill leaves it as good as new).
void transform_board(EditorCommand command) {
    play.game_dirty = true;
    switch (command) {
    case EditorCommand::Fill:
        board.peg_count = fill_board(board.grid);
        play.game_dirty = false;
        break;
    case EditorCommand::Invert: board.peg_count = invert_board(board.grid, play.right_button_used); break;
    case EditorCommand::FlipHorizontal: flip_horizontal(board.grid); break;
    case EditorCommand::FlipVertical: flip_vertical(board.grid); break;
    case EditorCommand::MoveLeft: move_left(board.grid); break;
    case EditorCommand::MoveRight: move_right(board.grid); break;
    case EditorCommand::MoveUp: move_up(board.grid, board.grid_kind); break;
    case EditorCommand::MoveDown: move_down(board.grid, board.grid_kind); break;
    default: break;
    }
    play_screen.board_drawn = false;
    show_peg_count();
}

ItemDecoration decorate_editor_item(int command) {
    ItemDecoration look;
    const auto c = static_cast<EditorCommand>(command);
    look.check = (c == EditorCommand::Hex && board.grid_kind == GridKind::Hex) ||
                 (c == EditorCommand::Square && board.grid_kind == GridKind::Square);
    return look;
}

KeyRequest editor_alt_key(int scan) {
    std::string key = keys::extended(scan);
    int menu = -1;
    EditorCommand command = EditorCommand::None;
    editor_shortcut(key, menu, command);
    return {menu, static_cast<int>(command)};
}

// The editor takes the left and the right button alone; the right one makes reverse jumps.
bool editor_press() {
    if (mouse_state(0) == 1) {
        play.right_button_used = 0;
        return true;
    }
    if (mouse_state(0) == 2) {
        play.right_button_used = 1;
        return true;
    }
    return false;
}

const BoardScreen<EditorContinuation> kEditorScreen{
    .draw_screen = draw_editor_screen,
    .unsaved_work = unsaved_board,
    .alt_key = editor_alt_key,
    .dispatch = [](int command) { return dispatch_editor_command(static_cast<EditorCommand>(command)); },
    .decorate = decorate_editor_item,
    .play_mode = false,
    .about_box = show_about_box,
    .set_right_button = [](int used) { play.right_button_used = used; },
    .click_board = edit_cell,
    .take_press = editor_press,
    .idle = nullptr,
    .pointer_in_keyboard_mode = false,
    .exit_command = static_cast<int>(EditorCommand::Exit),
    .keys_use_left_button = false,
};

}  // namespace

bool unsaved_board() { return board.peg_count > 0 && play.game_dirty && preferences.ask_save_change; }

Continuation enter_editor() {
    load_editor_menus();
    board.peg_count = to_editor_form(board.grid, board.grid_kind);
    return editor_reset();
}

Continuation new_editor_board() {
    // Either empty catalogue entry gives a grid without any cell.
    load_catalogue_board(board.grid, board.grid_kind == GridKind::Hex ? -1 : 0);
    to_editor_form(board.grid, board.grid_kind);
    board.peg_count = 0;
    return editor_reset();
}

Continuation editor_loop() {
    switch (run_board_screen(kEditorScreen)) {
    case EditorContinuation::ResumeLoop:
    case EditorContinuation::TitleLoop:
        break;
    case EditorContinuation::NewBoard:
        return Continuation::NewEditorBoard;
    case EditorContinuation::StartPlay:
        return start_catalogue_game(0);
    }
    return Continuation::TitleLoop;
}

void editor_shortcut(std::string& key, int& menu, EditorCommand& command) {
    if (key.size() != 2) return;
    key = key.substr(1);
    const int scan = static_cast<unsigned char>(key[0]);
    if (scan == keys::alt_letter('a')) menu = 0;
    else if (const int m = menu_of_alt_key(scan); m > 0) menu = m;
    else if (scan == keys::alt_letter('x')) command = EditorCommand::Exit;
}

EditorContinuation dispatch_editor_command(EditorCommand command) {
    switch (command) {
    case EditorCommand::Fill:
    case EditorCommand::Invert:
    case EditorCommand::FlipHorizontal:
    case EditorCommand::FlipVertical:
    case EditorCommand::MoveLeft:
    case EditorCommand::MoveRight:
    case EditorCommand::MoveUp:
    case EditorCommand::MoveDown:
    case EditorCommand::BoardSeparator:
        transform_board(command);
        return EditorContinuation::ResumeLoop;
    case EditorCommand::Hex:
    case EditorCommand::Square: {
        const GridKind kind = command == EditorCommand::Hex ? GridKind::Hex : GridKind::Square;
        if (kind == board.grid_kind) return EditorContinuation::ResumeLoop;
        if (!may_discard_board()) return EditorContinuation::ResumeLoop;
        board.grid_kind = kind;
        return EditorContinuation::NewBoard;
    }
    case EditorCommand::Help:
        run_help_viewer();
        play_screen.screen_drawn = false;
        return EditorContinuation::ResumeLoop;
    case EditorCommand::New:
        if (!may_discard_board()) return EditorContinuation::ResumeLoop;
        return EditorContinuation::NewBoard;
    case EditorCommand::Open:
        if (!may_discard_board()) return EditorContinuation::ResumeLoop;
        open_board_file();
        if (!app.chosen_file_name.empty()) board.peg_count = to_editor_form(board.grid, board.grid_kind);
        play_screen.screen_drawn = false;
        return EditorContinuation::ResumeLoop;
    case EditorCommand::Save:
        save_as(app.current_file_name, save_board_file);
        return EditorContinuation::ResumeLoop;
    case EditorCommand::SaveAs:
        save_as({}, save_board_file);
        return EditorContinuation::ResumeLoop;
    case EditorCommand::Play:
        if (!may_discard_board()) return EditorContinuation::ResumeLoop;
        return play_the_board();
    case EditorCommand::Cancel:
        load_play_menus();
        app.board_index = -1;
        return EditorContinuation::TitleLoop;
    case EditorCommand::Exit:
        if (!may_discard_board()) return EditorContinuation::ResumeLoop;
        shutdown();
    case EditorCommand::None:
        break;
    }
    return EditorContinuation::ResumeLoop;
}

void show_peg_count() {
    locate(8, board.peg_count > 99 ? 68 : 67);
    print_text(count_field(board.peg_count), true);
}

void draw_editor_screen() {
    play_screen.screen_drawn = true;
    reset_pointer_for_play(board.grid_kind);
    clear_screen();
    draw_raised_frame(40, 60, 600, 420);
    draw_raised_frame(511, 400, 64, 80);
    set_text_colour(7);
    locate(7, 68);
    print_text("Pegs", false);
    set_text_colour(15);
    put_image(45, 65, pictures.logo_image, PutMode::Xor);
    show_peg_count();
    draw_board();
    draw_menu_titles();
}

}  // namespace korvane
