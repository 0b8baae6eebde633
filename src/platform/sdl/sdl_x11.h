// What SDL does not tell about an X display.
#pragma once

#include <SDL.h>

namespace korvane::platform {

// False only when the window is on an X server that runs no window manager (a bare Xvfb, a
// kiosk). Full screen there is the window's own business: SDL asks a window manager to do it,
// and with none to answer the window keeps its size while SDL believes it fills the screen.
// True on other video drivers and whenever it cannot be told.
bool has_window_manager(SDL_Window* window);

}  // namespace korvane::platform
