// The flags of the game in play (the editor shares the first and the last).
#pragma once

namespace korvane {

struct PlayState {
    bool game_dirty = false;         // changed since started, opened or saved
    bool win_shown = false;          // "You did it!" has been shown for this game
    bool end_message_shown = false;  // an end-of-game message has been shown; undo clears it
    bool sound_on = false;
    int right_button_used = 0;  // the menu command was chosen with the right button
};
extern PlayState& play;  // a member of the game state (game/game_state.h)

}  // namespace korvane
