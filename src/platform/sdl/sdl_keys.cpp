#include "platform/sdl/sdl_keys.h"

namespace korvane::platform {
namespace {

std::string extended(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

int cursor_scan_code(SDL_Keycode key) {
    switch (key) {
    case SDLK_HOME: return 71;
    case SDLK_UP: return 72;
    case SDLK_PAGEUP: return 73;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_END: return 79;
    case SDLK_DOWN: return 80;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F1: return 59;
    case SDLK_F2: return 60;
    case SDLK_F3: return 61;
    case SDLK_F4: return 62;
    case SDLK_F5: return 63;
    case SDLK_F6: return 64;
    case SDLK_F7: return 65;
    case SDLK_F8: return 66;
    case SDLK_F9: return 67;
    case SDLK_F10: return 68;
    // The enhanced keyboard's late additions, outside the F1..F10 run.
    case SDLK_F11: return 133;
    case SDLK_F12: return 134;
    default: return 0;
    }
}

// The keypad's second meaning, used while Num Lock is off.
int keypad_cursor_scan_code(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_7: return 71;
    case SDLK_KP_8: return 72;
    case SDLK_KP_9: return 73;
    case SDLK_KP_4: return 75;
    case SDLK_KP_6: return 77;
    case SDLK_KP_1: return 79;
    case SDLK_KP_2: return 80;
    case SDLK_KP_3: return 81;
    case SDLK_KP_0: return 82;
    case SDLK_KP_PERIOD: return 83;
    default: return 0;
    }
}

// The PC scan codes follow the keyboard's rows, so Alt+letter comes from where the letter sits.
int alt_letter_scan_code(SDL_Keycode key) {
    struct Row {
        std::string_view letters;
        int first_scan_code;
    };
    static constexpr Row kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const Row& row : kRows) {
        const auto at = row.letters.find(static_cast<char>(key));
        if (at != std::string_view::npos) return row.first_scan_code + static_cast<int>(at);
    }
    return 0;
}

bool is_letter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

}  // namespace

std::string game_key_for_keydown(SDL_Keycode key, std::uint16_t mod) {
    if (const int scan_code = cursor_scan_code(key)) return extended(scan_code);
    if (const int scan_code = keypad_cursor_scan_code(key)) {
        // With Num Lock on, the digit or point arrives as text.
        return (mod & KMOD_NUM) ? std::string{} : extended(scan_code);
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return "\b";
    // Shift+Tab is the PC's back-tab.
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? extended(15) : "\t";
    default: break;
    }
    if (mod & KMOD_ALT) {
        if (is_letter(key)) return extended(alt_letter_scan_code(key));
        // The top row runs 1..9 then 0, so Alt+0 comes last.
        if (key >= SDLK_1 && key <= SDLK_9) return extended(120 + (key - SDLK_1));
        if (key == SDLK_0) return extended(129);
        return {};
    }
    if ((mod & KMOD_CTRL) && is_letter(key)) {
        return std::string(1, static_cast<char>(key - SDLK_a + 1));
    }
    return {};
}

bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t mod) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT);
}

bool text_ignored_with(std::uint16_t mod) { return (mod & (KMOD_ALT | KMOD_CTRL)) != 0; }

std::vector<std::string> game_keys_for_text(std::string_view utf8) {
    std::vector<std::string> keys;
    // Every byte of a multi-byte UTF-8 sequence is 128 or above, so dropping those bytes drops
    // whole characters.
    for (const char c : utf8) {
        if (c >= 32 && c <= 126) keys.emplace_back(1, c);
    }
    return keys;
}

}  // namespace korvane::platform
