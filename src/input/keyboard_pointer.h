// The software arrow pointer that stands in for the mouse when the game is played from the
// keyboard.
#pragma once

#include "display/screen.h"

namespace korvane {

struct KeyboardPointer {
    bool keyboard_mode = false;  // the keyboard pointer is used instead of the mouse
    int pointer_x = 0;
    int pointer_y = 0;
    int pointer_step_x = 36;
    int pointer_step_y = 35;
    bool pointer_drawn = false;
    ImageBuffer pointer_background;
};
extern KeyboardPointer keyboard_pointer;

}  // namespace korvane
