// The palette follows the player's piece colour: registers 1 to 6 are shades of it and 9 to 15
// tints of it towards white, so pegs, highlights and even the white text take on its hue.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korvane {

struct PieceColour {
    std::string_view name;
    std::uint32_t value;  // each of red, green, blue is 0 or 1
};

// Piece colours 1 to 6 (index 0 holds colour 1).
inline constexpr std::array<PieceColour, 6> piece_colour_table = {{
    {"Red", 1},
    {"Magenta", 65537},
    {"Blue", 65536},
    {"Cyan", 65792},
    {"Green", 256},
    {"Yellow", 257},
}};
inline constexpr int kDefaultPieceColour = 2;

// A palette value from 6-bit levels.
constexpr std::uint32_t rgb_levels(int red, int green, int blue) {
    return 65536u * static_cast<std::uint32_t>(blue) + 256u * static_cast<std::uint32_t>(green) +
           static_cast<std::uint32_t>(red);
}

struct PaletteTable {
    std::array<std::uint32_t, 16> entry{};
};
extern PaletteTable& palette_table;  // a member of the game state (game/game_state.h)

// The entries that never change (black, the two greys) and the bright white that stands in
// register 15 until the first build_palette.
void set_fixed_palette_entries();
// Recomputes entries 1 to 6 and 9 to 15 from the piece colour (1 to 6), clears the screen, then
// loads all sixteen registers. Every caller redraws afterwards.
void build_palette(int piece_colour);

}  // namespace korvane
