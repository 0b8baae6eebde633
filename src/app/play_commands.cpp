#include <ctime>

#include "app/errors.h"
#include "app/play.h"
#include "board/move_history.h"
#include "board/preferences.h"
#include "board/rules.h"
#include "board/start_positions.h"
#include "display/board_renderer.h"
#include "app/file_commands.h"
#include "files/help_viewer.h"
#include "files/preferences_dialog.h"
#include "display/screen.h"
#include "input/keyboard_pointer.h"
#include "input/mymo.h"
#include "sound/sound_cues.h"
#include "ui/menu_bar.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace korvane {

namespace {

bool right_button() { return play.right_button_used != 0; }

RandomSource game_random() {
    return [] { return random_value(); };
}

// Asks before a command discards a changed game; false when the player cancelled.
bool gate() {
    if (!(preferences.ask_save_change && play.game_dirty)) return true;
    return offer_save_first() != SaveCancel;
}

void drop_marks_if_any() {
    if (board.selection_state != SelectionState::NoSelection) drop_marks();
}


PlayContinuation move_menu(int item) {
    if (!preferences.undo_redo_enabled) return PlayContinuation::ResumeLoop;
    if (board.selection_state != SelectionState::NoSelection) clear_marks();
    switch (item) {
    case 1:
        if (board.undo_count > 0) {
            play_cue(4, play.sound_on);
            undo_move();
        }
        break;
    case 2:
        if (board.redo_count > 0) {
            play_cue(3, play.sound_on);
            redo_move();
        }
        break;
    case 4:
    case 5: {
        // Each step is drawn; a press stops the run where it is.
        const bool undo = item == 4;
        for (;;) {
            if (mouse_state(0) != 0 || (undo ? board.undo_count : board.redo_count) == 0) break;
            undo ? undo_move() : redo_move();
        }
        wait_for_release();
        break;
    }
    default:
        break;
    }
    return PlayContinuation::ResumeLoop;
}

}  // namespace

void drop_marks() {
    board.selection_state = SelectionState::NoSelection;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 16; ++c) cell_marks.mark[r][c] = 0;
}

int offer_save_first() {
    const int answer = ask_save_first_over_screen();
    if (answer == SaveYes) {
        app.chosen_file_name = app.current_file_name;
        save_game_file();
    }
    return answer;
}

PlayContinuation dispatch_play_command(int menu, int item) {
    switch (menu * 100 + item) {
    case 101: {  // New...
        const bool inverted = right_button();
        if (!gate()) return PlayContinuation::ResumeLoop;
        drop_marks_if_any();
        if (!inverted) return PlayContinuation::TitleLoop;
        invert_position(board);
        return PlayContinuation::BeginPlay;
    }
    case 102:  // Restart
        if (!gate()) return PlayContinuation::ResumeLoop;
        drop_marks_if_any();
        while (board.undo_count > 0) undo_quietly(board);
        reset_move_count(board);
        board.redo_count = 0;
        play.end_message_shown = false;
        play_screen.screen_drawn = false;
        return PlayContinuation::ResumeLoop;
    case 104:  // Single Hole
        if (!gate()) return PlayContinuation::ResumeLoop;
        drop_marks_if_any();
        seed_random(seconds_since_midnight());
        fill_single_hole(board, game_random());
        return PlayContinuation::StartGame;
    case 105: {  // Random
        const bool keep_moves = right_button();
        if (!gate()) return PlayContinuation::ResumeLoop;
        drop_marks_if_any();
        seed_random(seconds_since_midnight());
        wait_for_release();
        bool stopped = false;
        generate_random_position(board, keep_moves, preferences.diagonal_move != 0, game_random(), [&] {
            stopped = mouse_state(0) != 0;
            return stopped;
        });
        if (stopped) wait_for_release();
        if (!keep_moves) return PlayContinuation::StartGame;
        app.current_file_name.clear();
        board.undo_count = 0;
        play.win_shown = true;  // the solution waits on the redo stack
        prepare_board(board);
        board.possible_moves_known = false;
        play.end_message_shown = false;
        play_screen.screen_drawn = false;
        return PlayContinuation::PlayLoopEntry;
    }
    case 107:  // Open...
        if (!gate()) return PlayContinuation::ResumeLoop;
        open_game_file();
        return PlayContinuation::PlayLoopEntry;
    case 112:  // Edit
        if (!gate()) return PlayContinuation::ResumeLoop;
        drop_marks_if_any();
        return PlayContinuation::EditorEntry;
    case 109:  // Save
        app.chosen_file_name = app.current_file_name;
        save_game_file();
        return PlayContinuation::ResumeLoop;
    case 110:  // Save As...
        app.chosen_file_name.clear();
        save_game_file();
        return PlayContinuation::ResumeLoop;
    case 114:  // Exit
        if (!gate()) return PlayContinuation::ResumeLoop;
        shutdown();
    case 301:  // Sound
        play.sound_on = !play.sound_on;
        return PlayContinuation::ResumeLoop;
    case 305:  // Keyboard
        keyboard_pointer.keyboard_mode = true;
        return PlayContinuation::ResumeLoop;
    case 306:  // Mouse
        if (!app.no_mouse) keyboard_pointer.keyboard_mode = false;
        return PlayContinuation::ResumeLoop;
    case 401:  // Show All Moves
        show_all_moves();
        return PlayContinuation::ResumeLoop;
    case 403:  // Search Solution
        search_solution();
        return PlayContinuation::ResumeLoop;
    case 303:  // Preferences...
        mouse_hide();
        // Marks drawn with the old diagonal setting would no longer match the jumps.
        if (run_preferences_dialog().diagonal_changed) drop_marks_if_any();
        play_screen.screen_drawn = false;
        return PlayContinuation::ResumeLoop;
    case 405:  // Help
        run_help_viewer();
        play_screen.screen_drawn = false;
        return PlayContinuation::ResumeLoop;
    default:
        if (menu == 2) return move_menu(item);
        return PlayContinuation::ResumeLoop;  // the separators
    }
}

ItemDecoration decorate_play_item(int menu, int item) {
    ItemDecoration look;
    if (menu == 2) {
        if (board.undo_count == 0 && (item == 1 || item == 4)) look.grey = true;
        if (board.redo_count == 0 && (item == 2 || item == 5)) look.grey = true;
        if (!preferences.undo_redo_enabled && item != 3) look.grey = true;
        return look;
    }
    const bool kbd = keyboard_pointer.keyboard_mode;
    if (menu == 4 && item == 1 && board.selection_state == SelectionState::AllMovesShown) look.check = true;
    else if (menu == 3 && item == 1 && play.sound_on) look.check = true;
    else if (menu == 3 && item == 5 && kbd) look.check = true;
    else if (menu == 3 && item == 6 && !kbd) look.check = true;
    else if (menu == 3 && item == 6 && app.no_mouse) look.grey = true;
    return look;
}

PlayContinuation run_play_menu(int m) {
    const MenuChoice choice = run_pull_down(m, decorate_play_item, true);
    if (choice.kind == MenuChoice::Kind::AboutBox) {
        show_about_box();
        return PlayContinuation::ResumeLoop;
    }
    if (choice.kind != MenuChoice::Kind::Command) return PlayContinuation::ResumeLoop;
    play.right_button_used = choice.right_button_used;
    play.menu_request = choice.menu;
    play.item_request = choice.item;
    return dispatch_play_command(choice.menu, choice.item);
}

}  // namespace korvane
