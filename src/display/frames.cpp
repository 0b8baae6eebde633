#include "display/frames.h"

#include "display/screen.h"

namespace korvane {

namespace {

// Grey is drawn last, so the top-right and bottom-left corners end up grey and only the
// top-left corner stays white.
void draw_ring(int left, int top, int right, int bottom) {
    draw_line(right, top, left, top, 15);
    draw_line(left, top, left, bottom, 15);
    draw_line(left, bottom, right, bottom, 8);
    draw_line(right, bottom, right, top, 8);
}

}  // namespace

void draw_raised_frame(int x1, int y1, int x2, int y2) {
    draw_ring(x1, y1, x2, y2);
    draw_ring(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

}  // namespace korvane
