// Where the 640 x 480 frame sits in the window, and the arithmetic that goes with it: kept apart
// from SDL so it can be checked on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace korvane::platform {

// The frame drawn at a whole-number scale (so every game pixel is the same square of screen
// pixels), centred, with black bars around it.
struct FrameLayout {
    int scale = 1;
    int left = 0;
    int top = 0;

    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

// For an output of `width` x `height` pixels. Below 640 x 480 the scale stays 1 and the frame
// is cropped evenly on both sides.
constexpr FrameLayout layout_for_output(int width, int height) {
    const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    return {scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2};
}

// The frame pixel under output pixel `position` along one axis of `size` frame pixels; positions
// in the border clamp to the nearest edge pixel.
constexpr int frame_coordinate(int position, int offset, int scale, int size) {
    const int from_edge = position - offset;
    const int pixel = from_edge >= 0 ? from_edge / scale : -1;
    return std::clamp(pixel, 0, size - 1);
}

// The output pixel at the middle of frame pixel `pixel`, so that mapping it back gives the same
// frame pixel at every scale.
constexpr int output_coordinate(int pixel, int offset, int scale) {
    return offset + pixel * scale + scale / 2;
}

// Window scale for a desktop whose usable area is `width` x `height`: the largest whole multiple
// of 640 x 480 that leaves room for the window's title bar and frame, and never less than 1.
constexpr int initial_window_scale(int width, int height) {
    constexpr int kDecorationWidth = 32;
    constexpr int kDecorationHeight = 64;
    return std::max(1, std::min((width - kDecorationWidth) / kScreenWidth,
                                (height - kDecorationHeight) / kScreenHeight));
}

// A palette register (65536*blue + 256*green + red, 6-bit levels) as opaque ARGB8888. The top
// bits are repeated into the bottom ones so 63 becomes 255, not 252.
constexpr std::uint32_t argb_from_register(std::uint32_t reg) {
    auto level = [](std::uint32_t v) -> std::uint32_t {
        v &= 0x3F;
        return (v << 2) | (v >> 4);
    };
    const std::uint32_t red = level(reg);
    const std::uint32_t green = level(reg >> 8);
    const std::uint32_t blue = level(reg >> 16);
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// The DOS mouse arrow: B black, W white, '.' see-through; the hot spot is the tip, top left.
inline constexpr std::array<std::string_view, 16> kArrowCursor = {
    "BB.........",
    "BWB........",
    "BWWB.......",
    "BWWWB......",
    "BWWWWB.....",
    "BWWWWWB....",
    "BWWWWWWB...",
    "BWWWWWWWB..",
    "BWWWWWWWWB.",
    "BWWWWWBBBBB",
    "BWWBWWB....",
    "BWB.BWWB...",
    "BB..BWWB...",
    ".....BWWB..",
    ".....BWWB..",
    "......BBB..",
};

}  // namespace korvane::platform
