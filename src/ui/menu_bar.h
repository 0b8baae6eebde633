// The menu bar of the play and editor screens: four pull-down menus along the top of the main
// window, with the logo (menu 0) at its left end.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace korvane {

inline constexpr int kMenuCount = 4;
inline constexpr int kMaxMenuItems = 15;

// The commands of the two screens' menus, one for each item of the tables in menu_bar.cpp that
// the menus are drawn from; a screen dispatches on these, never on an item's position. A click
// can choose a separator too: those of the Move and Board menus do what their menu does before
// it looks at the item, the others nothing.
enum class PlayCommand : int {
    None,  // a separator
    New, Restart, SingleHole, Random, Open, Save, SaveAs, Edit, Exit,  // Korvane
    Undo, Redo, UndoAll, RedoAll,                                    // Move
    MoveSeparator,  // the Move menu's separator: chosen by a click, it still drops the marks
    Sound, Preferences, Keyboard, Mouse,                             // Options
    ShowAllMoves, SearchSolution, Help,                              // Help
};
enum class EditorCommand : int {
    None,  // a separator
    New, Open, Save, SaveAs, Play, Cancel, Exit,                                           // Edit
    Fill, Invert, FlipHorizontal, FlipVertical, MoveLeft, MoveRight, MoveUp, MoveDown,  // Board
    BoardSeparator,  // the Board menu's separators: chosen by a click, they mark the board changed
    Hex, Square,                                                                        // Grid
    Help,                                                                               // Help
};

// The menus of the current mode, refilled on every switch between play and editor.
struct MenuTable {
    std::array<int, kMenuCount + 1> item_count{};
    // Item 0 is the title; "-" is a separator.
    std::array<std::array<std::string, kMaxMenuItems + 1>, kMenuCount + 1> item_text{};
    // 1-based position of the hot-key letter; 0 for separators.
    std::array<std::array<int, kMaxMenuItems + 1>, kMenuCount + 1> hot_key_pos{};
    // The item's PlayCommand or EditorCommand; 0 for separators.
    std::array<std::array<int, kMaxMenuItems + 1>, kMenuCount + 1> command{};
};
extern MenuTable& menu_table;  // a member of the game state (game/game_state.h)

void load_play_menus();
void load_editor_menus();
// The four titles on text row 5, each with its first letter underlined.
void draw_menu_titles();
// The menu under a pixel column of the bar; above 4 means none.
int menu_at_x(int x);
// Whether a point lies on the bar of menu titles.
bool in_menu_bar(int x, int y);
// The menu whose title starts with the letter of this Alt key (Alt+K: "Korvane"); -1 for none.
int menu_of_alt_key(int scan_code);

// How an item is drawn: greyed, or with a check mark before it.
struct ItemDecoration {
    bool grey = false;
    bool check = false;
};
using MenuDecorator = std::function<ItemDecoration(int command)>;

// What an open menu ended with: nothing, the about box (menu 0, the logo), or a command.
struct MenuChoice {
    enum class Kind { Nothing, AboutBox, Command };
    Kind kind = Kind::Nothing;
    int menu = 0;
    int item = 0;
    int command = 0;  // the item's PlayCommand or EditorCommand
    // What ended the menu's last wait, whatever the menu then closed with: 0 for the left
    // button, 1 the right, 2 both; -1 a key. `waited` is false when the menu closed before
    // waiting at all (the about box opened from the logo or with Alt+A): the caller's own
    // value then stands.
    int right_button_used = -1;
    bool waited = false;
};

// Opens menu m of the current table and runs it until it closes; Left, Right and clicks on
// other titles move to the neighbouring menus. In play mode a key choice reports the left button.
MenuChoice run_pull_down(int m, const MenuDecorator& decorate, bool play_mode);

}  // namespace korvane
