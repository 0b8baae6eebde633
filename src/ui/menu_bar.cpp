#include "ui/menu_bar.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "display/screen.h"

namespace korvane {

MenuTable menu_table;

namespace {

struct MenuItem {
    std::string_view text;
    int hot_key_pos;
};

struct MenuDescription {
    std::string_view title;
    std::initializer_list<MenuItem> items;
};

void load_menus(std::initializer_list<MenuDescription> menus) {
    menu_table = {};
    int m = 1;
    for (const MenuDescription& menu : menus) {
        menu_table.item_text[m][0] = std::string(menu.title);
        int i = 0;
        for (const MenuItem& item : menu.items) {
            ++i;
            menu_table.item_text[m][i] = std::string(item.text);
            menu_table.hot_key_pos[m][i] = item.hot_key_pos;
        }
        menu_table.item_count[m] = i;
        ++m;
    }
}

}  // namespace

void load_play_menus() {
    load_menus({
        {"Korvane",
         {{"New...", 1}, {"Restart", 1}, {"-", 0}, {"Single Hole", 8}, {"Random", 1}, {"-", 0},
          {"Open...", 1}, {"-", 0}, {"Save", 1}, {"Save As...", 6}, {"-", 0}, {"Edit", 1},
          {"-", 0}, {"Exit", 2}}},
        {"Move", {{"Undo", 1}, {"Redo", 1}, {"-", 0}, {"Undo All", 6}, {"Redo All", 3}}},
        {"Options",
         {{"Sound", 1}, {"-", 0}, {"Preferences...", 1}, {"-", 0}, {"Keyboard", 1}, {"Mouse", 1}}},
        {"Help", {{"Show All Moves", 6}, {"-", 0}, {"Search Solution", 1}, {"-", 0}, {"Help", 1}}},
    });
}

void load_editor_menus() {
    load_menus({
        {"Edit",
         {{"New", 1}, {"-", 0}, {"Open...", 1}, {"-", 0}, {"Save", 1}, {"Save As...", 6},
          {"-", 0}, {"Play", 1}, {"-", 0}, {"Cancel", 1}, {"-", 0}, {"Exit", 2}}},
        {"Board",
         {{"Fill", 1}, {"Invert", 1}, {"-", 0}, {"Flip Horizontal", 6}, {"Flip Vertical", 6},
          {"-", 0}, {"Move Left", 6}, {"Move Right", 6}, {"Move Up", 6}, {"Move Down", 6}}},
        {"Grid", {{"Hex", 1}, {"Square", 1}}},
        {"Help", {{"Help", 1}}},
    });
}

void draw_menu_titles() {
    for (int m = 1; m <= kMenuCount; ++m) {
        locate(5, 12 * m);
        print_text(menu_table.item_text[m][0], false);
        draw_line(96 * m - 9, 77, 96 * m - 2, 77, -1);
    }
}

int menu_at_x(int x) { return (x + 30) / 96; }

}  // namespace korvane
