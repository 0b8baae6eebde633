// The game-wide values that the program's driver (left out of the fuzz build) defines.
#include "board/board_state.h"
#include "board/preferences.h"

namespace korvane {

BoardState board;
Preferences preferences;

}  // namespace korvane
