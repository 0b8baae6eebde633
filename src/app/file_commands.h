// Saving and opening games and boards from the menus: the name dialog, the file list, the
// messages and the flags around the file format.
#pragma once

namespace korvane {

// Each reads app.chosen_file_name (the caller sets it: the current name for "Save" and for Yes
// in a save prompt, empty for "Save As...") and normalises it in place.
void save_game_file();
void save_board_file();
// Each shows the file list and asks for the name first.
void open_game_file();
void open_board_file();

}  // namespace korvane
