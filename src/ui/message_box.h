// The two small modal windows in the middle of the screen: the message box and the
// "Save before proceding?" prompt.
#pragma once

#include <string_view>

namespace korvane {

// Shows one or two lines (28 characters a line) with an " OK " button until any key or click;
// the screen is put back as it was.
void show_message(std::string_view text);

enum SaveAnswer : int { SaveYes = 1, SaveCancel = 2, SaveNo = 3 };
// Asks "Save before proceding?". The caller saves (170, 174)-(470, 290) into the background
// buffer before and puts it back after.
int ask_save_first();
// ask_save_first with the screen under it saved before and put back after, as every caller
// wants it.
int ask_save_first_over_screen();

}  // namespace korvane
