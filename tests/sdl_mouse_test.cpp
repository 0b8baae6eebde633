// The window's mouse as the game reads it, with SDL's dummy video driver: button events are
// pushed into SDL's queue as the X server would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_platform.h"

namespace korvane::platform {
namespace {

void push_button(Uint32 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 100;
    event.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The events are taken from SDL at most every few milliseconds.
void let_time_pass() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

TEST(SdlMouse, AClickWithinOnePollIsSeenByEveryReadingOfItsPass) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sdl = make_sdl_platform({});
    ASSERT_TRUE(sdl);
    sdl->poll_key();
    let_time_pass();
    // A right click whose press and release both come before the game reads the mouse: the
    // editor reads the buttons twice, then waits for the release (a sleep between readings).
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    EXPECT_EQ(sdl->read_mouse().buttons, 2);
    EXPECT_EQ(sdl->read_mouse().buttons, 2);
    sdl->sleep(0.001);
    EXPECT_EQ(sdl->read_mouse().buttons, 0);

    // A press seen down reads up as soon as it is let go.
    let_time_pass();
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_EQ(sdl->read_mouse().buttons, 1);
    sdl->poll_key();
    EXPECT_EQ(sdl->read_mouse().buttons, 1);
    let_time_pass();
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(sdl->read_mouse().buttons, 0);
}

}  // namespace
}  // namespace korvane::platform
