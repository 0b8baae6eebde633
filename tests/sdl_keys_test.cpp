#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_layout.h"

namespace korvane::platform {
namespace {

using namespace std::string_literals;

std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    std::uint16_t mod;
    std::string expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeydownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeydownTest, GivesThePcKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(game_key_for_keydown(c.key, c.mod), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeydownTest,
    testing::Values(
        KeyCase{"Up", SDLK_UP, KMOD_NONE, ext(72)},
        KeyCase{"Down", SDLK_DOWN, KMOD_NONE, ext(80)},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, ext(75)},
        KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, ext(77)},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, ext(71)},
        KeyCase{"End", SDLK_END, KMOD_NONE, ext(79)},
        KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, ext(73)},
        KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
        KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, ext(82)},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, ext(83)},
        KeyCase{"Up with Num Lock on", SDLK_UP, KMOD_NUM, ext(72)},
        KeyCase{"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, ext(77)},
        KeyCase{"F1", SDLK_F1, KMOD_NONE, ext(59)},
        KeyCase{"F5", SDLK_F5, KMOD_NONE, ext(63)},
        KeyCase{"F10", SDLK_F10, KMOD_NONE, ext(68)},
        KeyCase{"F11", SDLK_F11, KMOD_NONE, ext(133)},
        KeyCase{"F12", SDLK_F12, KMOD_NONE, ext(134)},
        KeyCase{"KP7 as Home", SDLK_KP_7, KMOD_NONE, ext(71)},
        KeyCase{"KP8 as Up", SDLK_KP_8, KMOD_NONE, ext(72)},
        KeyCase{"KP9 as PageUp", SDLK_KP_9, KMOD_NONE, ext(73)},
        KeyCase{"KP4 as Left", SDLK_KP_4, KMOD_NONE, ext(75)},
        KeyCase{"KP6 as Right", SDLK_KP_6, KMOD_NONE, ext(77)},
        KeyCase{"KP1 as End", SDLK_KP_1, KMOD_NONE, ext(79)},
        KeyCase{"KP2 as Down", SDLK_KP_2, KMOD_NONE, ext(80)},
        KeyCase{"KP3 as PageDown", SDLK_KP_3, KMOD_NONE, ext(81)},
        KeyCase{"KP0 as Insert", SDLK_KP_0, KMOD_NONE, ext(82)},
        KeyCase{"KP. as Delete", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
        KeyCase{"KP8 with Num Lock on comes as text", SDLK_KP_8, KMOD_NUM, ""},
        KeyCase{"KP0 with Num Lock on comes as text", SDLK_KP_0, KMOD_NUM, ""},
        KeyCase{"KP. with Num Lock on comes as text", SDLK_KP_PERIOD, KMOD_NUM, ""},
        KeyCase{"KP5 has no cursor meaning", SDLK_KP_5, KMOD_NONE, ""},
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, "\r"},
        KeyCase{"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, "\r"},
        KeyCase{"keypad Enter with Num Lock on", SDLK_KP_ENTER, KMOD_NUM, "\r"},
        KeyCase{"Esc", SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, "\b"},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, "\t"},
        KeyCase{"Shift+Tab", SDLK_TAB, KMOD_RSHIFT, ext(15)},
        KeyCase{"Alt+Q", SDLK_q, KMOD_LALT, ext(16)},
        KeyCase{"Alt+P", SDLK_p, KMOD_LALT, ext(25)},
        KeyCase{"Alt+A", SDLK_a, KMOD_LALT, ext(30)},
        KeyCase{"Alt+K", SDLK_k, KMOD_LALT, ext(37)},
        KeyCase{"Alt+L", SDLK_l, KMOD_RALT, ext(38)},
        KeyCase{"Alt+Z", SDLK_z, KMOD_LALT, ext(44)},
        KeyCase{"Alt+M", SDLK_m, KMOD_LALT, ext(50)},
        KeyCase{"Alt+Shift+K", SDLK_k, KMOD_LALT | KMOD_LSHIFT, ext(37)},
        KeyCase{"Alt+1", SDLK_1, KMOD_LALT, ext(120)},
        KeyCase{"Alt+9", SDLK_9, KMOD_LALT, ext(128)},
        KeyCase{"Alt+0", SDLK_0, KMOD_LALT, ext(129)},
        KeyCase{"Alt+comma", SDLK_COMMA, KMOD_LALT, ""},
        KeyCase{"Ctrl+A", SDLK_a, KMOD_LCTRL, "\x01"},
        KeyCase{"Ctrl+C", SDLK_c, KMOD_LCTRL, "\x03"},
        KeyCase{"Ctrl+Z", SDLK_z, KMOD_RCTRL, "\x1a"},
        KeyCase{"Ctrl+digit", SDLK_5, KMOD_LCTRL, ""},
        KeyCase{"plain letter comes as text", SDLK_a, KMOD_NONE, ""},
        KeyCase{"shifted letter comes as text", SDLK_a, KMOD_LSHIFT, ""},
        KeyCase{"digit comes as text", SDLK_7, KMOD_NONE, ""},
        KeyCase{"space comes as text", SDLK_SPACE, KMOD_NONE, ""}));

struct ToggleCase {
    SDL_Keycode key;
    std::uint16_t mod;
    bool toggles;
};

TEST(FullscreenToggle, IsAltWithEitherEnter) {
    const ToggleCase cases[] = {
        {SDLK_RETURN, KMOD_LALT, true},    {SDLK_KP_ENTER, KMOD_RALT, true},
        {SDLK_RETURN, KMOD_NONE, false},   {SDLK_RETURN, KMOD_LCTRL, false},
        {SDLK_k, KMOD_LALT, false},
    };
    for (const ToggleCase& c : cases) {
        EXPECT_EQ(is_fullscreen_toggle(c.key, c.mod), c.toggles) << c.key << " mod " << c.mod;
    }
}

TEST(TextInput, IgnoredOnlyWhileAltOrCtrlIsHeld) {
    const std::pair<std::uint16_t, bool> cases[] = {
        {KMOD_NONE, false}, {KMOD_LSHIFT, false}, {KMOD_NUM | KMOD_CAPS, false},
        {KMOD_LALT, true},  {KMOD_RALT, true},    {KMOD_LCTRL, true},
        {KMOD_RCTRL | KMOD_LSHIFT, true},
    };
    for (const auto& [mod, ignored] : cases) {
        EXPECT_EQ(text_ignored_with(mod), ignored) << "mod " << mod;
    }
}

TEST(TextInput, KeepsPrintableAsciiOneKeyPerCharacter) {
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"a", {"a"}},
        {"A", {"A"}},
        {" ", {" "}},
        {"~", {"~"}},
        {"ab1", {"a", "b", "1"}},
        {"\x7f", {}},
        {"\t", {}},
        {"\xc3\xa9", {}},                  // é
        {"x\xe2\x82\xacy", {"x", "y"}},    // x€y
        {"", {}},
    };
    for (const auto& [text, keys] : cases) {
        EXPECT_EQ(game_keys_for_text(text), keys) << testing::PrintToString(std::string(text));
    }
}

struct LayoutCase {
    int width;
    int height;
    FrameLayout expected;
};

TEST(FrameLayout, LargestWholeScaleCentred) {
    const LayoutCase cases[] = {
        {640, 480, {1, 0, 0}},
        {1280, 960, {2, 0, 0}},
        {1000, 700, {1, 180, 110}},
        {1300, 1000, {2, 10, 20}},
        {1920, 1080, {2, 320, 60}},
        {3840, 2160, {4, 640, 120}},
        {1279, 2000, {1, 319, 760}},
        {600, 400, {1, -20, -40}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(layout_for_output(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

struct CoordinateCase {
    int position;
    int offset;
    int scale;
    int expected;
};

TEST(FrameLayout, OutputPositionToFramePixelClampsInTheBorder) {
    const CoordinateCase cases[] = {
        {0, 0, 1, 0},       {639, 0, 1, 639},    {640, 0, 1, 639},  {180, 180, 1, 0},
        {179, 180, 1, 0},   {-5, 180, 1, 0},     {819, 180, 1, 639}, {820, 180, 1, 639},
        {5000, 180, 1, 639}, {11, 10, 2, 0},     {12, 10, 2, 1},    {1289, 10, 2, 639},
        {1290, 10, 2, 639}, {320 * 3, 0, 3, 320}, {320 * 3 - 1, 0, 3, 319},
    };
    for (const CoordinateCase& c : cases) {
        EXPECT_EQ(frame_coordinate(c.position, c.offset, c.scale, kScreenWidth), c.expected)
            << "position " << c.position << " offset " << c.offset << " scale " << c.scale;
    }
    EXPECT_EQ(frame_coordinate(10'000, 0, 1, kScreenHeight), kScreenHeight - 1);
}

TEST(FrameLayout, WarpTargetMapsBackToTheSamePixel) {
    for (const FrameLayout layout : {FrameLayout{1, 0, 0}, FrameLayout{2, 10, 20},
                                     FrameLayout{3, 7, 0}, FrameLayout{4, 640, 120}}) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int out = output_coordinate(x, layout.left, layout.scale);
            ASSERT_EQ(frame_coordinate(out, layout.left, layout.scale, kScreenWidth), x)
                << "scale " << layout.scale << " x " << x;
        }
    }
}

TEST(InitialWindow, LargestMultipleThatFitsWithDecorations) {
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{1600, 1200}, 2}, {{1920, 1040}, 2}, {{1280, 960}, 1}, {{1312, 1024}, 2},
        {{3840, 2100}, 4}, {{800, 600}, 1},   {{320, 200}, 1},
    };
    for (const auto& [size, scale] : cases) {
        EXPECT_EQ(initial_window_scale(size.first, size.second), scale)
            << size.first << "x" << size.second;
    }
}

TEST(Palette, SixBitLevelsSpreadToEightBits) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x000000, 0xFF000000},
        {0x3F3F3F, 0xFFFFFFFF},
        {0x00002A, 0xFFAA0000},              // red 42 -> 170
        {0x002A00, 0xFF00AA00},              // green
        {0x2A0000, 0xFF0000AA},              // blue
        {0x150000 + 0x3F00 + 0x01, 0xFF04FF55},  // red 1 -> 4, green 63, blue 21 -> 85
    };
    for (const auto& [reg, argb] : cases) {
        EXPECT_EQ(argb_from_register(reg), argb) << std::hex << reg;
    }
}

TEST(Cursor, ArrowRowsAreEvenAndTipIsAtTheHotSpot) {
    for (const std::string_view row : kArrowCursor) {
        EXPECT_EQ(row.size(), kArrowCursor[0].size()) << row;
        EXPECT_EQ(row.find_first_not_of("BW."), std::string_view::npos) << row;
    }
    EXPECT_EQ(kArrowCursor[0][0], 'B');
}

}  // namespace
}  // namespace korvane::platform
