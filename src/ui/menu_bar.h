// The menu bar of the play and editor screens: four pull-down menus along the top of the main
// window, with the logo (menu 0) at its left end.
#pragma once

#include <array>
#include <string>

namespace korvane {

inline constexpr int kMenuCount = 4;
inline constexpr int kMaxMenuItems = 15;

// The menus of the current mode, refilled on every switch between play and editor.
struct MenuTable {
    std::array<int, kMenuCount + 1> item_count{};
    // Item 0 is the title; "-" is a separator.
    std::array<std::array<std::string, kMaxMenuItems + 1>, kMenuCount + 1> item_text{};
    // 1-based position of the hot-key letter; 0 for separators.
    std::array<std::array<int, kMaxMenuItems + 1>, kMenuCount + 1> hot_key_pos{};
};
extern MenuTable menu_table;

void load_play_menus();
void load_editor_menus();
// The four titles on text row 5, each with its first letter underlined.
void draw_menu_titles();
// The menu under a pixel column of the bar; above 4 means none.
int menu_at_x(int x);

}  // namespace korvane
