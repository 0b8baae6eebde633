// Korvane's own 8x16 text font.
//
// Text is drawn in opaque 8x16 cells. The glyphs are drawn by hand in
// font_glyphs.inc. Every drawn glyph keeps this layout, which other
// drawing code may rely on:
//   - column 7 (the lowest bit) is never inked, so neighbouring cells never touch;
//   - rows 0, 1 and 15 are never inked;
//   - capitals and digits sit in rows 2-12 (only Q's tail reaches row 13);
//   - the baseline is row 12, lower case x-height is rows 5-12;
//   - descenders reach down to row 14 at most, '_' is drawn on row 14.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace korvane {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: 16 rows, bit 7 of each byte is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;

// The glyph drawn for a character code; codes the font has no drawing for
// get fallback_glyph().
const Glyph& font_glyph(unsigned char code);

// A hollow box with a question mark: shown wherever a character has no
// drawing, so the gap is obvious on screen.
const Glyph& fallback_glyph();

// True for the codes drawn in font_glyphs.inc.
bool font_has_glyph(unsigned char code);

// Parsed form of a font text. The game uses the built-in font through the
// functions above; parse_font_text is exposed so its checks can be tested.
struct FontTable {
    std::array<Glyph, 256> glyphs{};
    std::bitset<256> drawn;
};

// Reads glyphs written as a header line "glyph <code> <note>" followed by 16
// rows of 8 characters ('#' ink, '.' background). Blank lines and lines
// starting with // are skipped. If <note> is a single character it must be
// the character with that code. Any other content is a mistake in the font
// and throws std::logic_error naming the line.
FontTable parse_font_text(std::string_view text);

}  // namespace korvane
