// Saving and opening games and boards from the menus: the name dialog, the file list, the
// messages and the flags around the file format.
#pragma once

#include <string>

namespace korvane {

// Each reads app.chosen_file_name (the caller sets it: the current name for "Save" and for Yes
// in a save prompt, empty for "Save As...") and normalises it in place.
void save_game_file();
void save_board_file();
// Each shows the file list and asks for the name first.
void open_game_file();
void open_board_file();

// "Save" (the current name) and "Save As..." (an empty name: the dialog asks) with `save`.
void save_as(const std::string& name, void (*save)());

// "Save before proceding?" over the screen; Yes saves with `save` under the current name.
// Returns the answer.
int offer_save_first(void (*save)());
// The question before a command discards unsaved work (`unsaved`, the screen's own test): true
// when the command may go on, false when the player cancelled.
bool may_discard(bool unsaved, void (*save)());

}  // namespace korvane
