// The board editor: draw a new puzzle on the working area, put pegs in and take them out,
// create pegs by reverse jumps, transform the whole board, save and open boards, and play them.
//
// Conventions of editor/: the board is in editor form (board/transforms.h) while the editor is
// on the screen; its rules are board/editor_rules.h, its menus' commands EditorCommand. It uses
// app/ for the file commands and the start of play; app/ never includes the editor.
#pragma once

#include <string>

#include "app/app_state.h"
#include "ui/menu_bar.h"

namespace korvane {

// From play's "Edit": the position in the grid becomes the editor's board.
Continuation enter_editor();
// An empty working area of the current grid kind.
Continuation new_editor_board();
Continuation editor_loop();

// Where the editor goes on after a command.
enum class EditorContinuation { ResumeLoop, NewBoard, StartPlay, TitleLoop };
EditorContinuation dispatch_editor_command(EditorCommand command);
// Maps an Alt key to a menu to open (0 the about box) or a command; a two-character key is
// reduced to its scan code in place, which also turns the cursor keys into the letters the
// keyboard pointer expects.
void editor_shortcut(std::string& key, int& menu, EditorCommand& command);
// Whether a command that leaves the board asks "Save before proceding?" first.
bool unsaved_board();
void show_peg_count();
void draw_editor_screen();

}  // namespace korvane
