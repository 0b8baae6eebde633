// The counters right of the board well ("Pegs" and "Possible Moves"), drawn together with the
// play screen's frames and the logo.
#pragma once

#include <string>

namespace korvane {

// The five-character field of a count: the number after a space, prefixed with three spaces,
// cut to its last four characters, and one space after.
std::string count_field(int count);

void draw_status_panel();
void show_counts();
void show_possible_moves();

}  // namespace korvane
