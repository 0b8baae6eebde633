// The raised 3-D frame every window, button and panel of the game is drawn with.
#pragma once

namespace korvane {

// White top and left edges, grey bottom and right, two pixels thick: on the rectangle and one
// pixel outside it. Corners given in reverse order give a sunken well.
void draw_raised_frame(int x1, int y1, int x2, int y2);

}  // namespace korvane
