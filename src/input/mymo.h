// The mouse module: every mouse read of the game goes through these few calls, which behave
// like the PC mouse driver they stand for (a hide/show counter, the button state polled).
//
// Conventions of input/: mouse_state(0) is the button bits, (1) and (2) the position; a press
// the game has not yet read is still down for its next reading. Keys are the PC keyboard
// buffer's, by the names of platform/keys.h.
#pragma once

namespace korvane {

struct MouseDriver {
    bool present = false;
    // The driver's visibility counter: hide lowers it, show raises it but not above 0, and the
    // pointer is visible only at 0.
    int visibility = -1;
    bool shown = false;  // what the machine was last told
};
extern MouseDriver& mouse_driver;  // a member of the game state (game/game_state.h)

// Resets the driver and limits the pointer to the screen; 0 when there is no mouse, otherwise
// the number of buttons.
int mouse_reset();
// which = 1: x; which = 2: y; anything else: the button bits (1 left, 2 right, 4 middle).
int mouse_state(int which);
void mouse_hide();
void mouse_show();
void mouse_set_position(int x, int y);
// Returns once no button is down: clicks are acted on at their release.
void wait_for_release();
// mouse_show, except in keyboard mode, where the mouse pointer is never shown.
void show_pointer();

}  // namespace korvane
