#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button_latch.h"

namespace korvane::platform {
namespace {

// A little language for what happens to the latch: "p2" press of button 2, "r2" its release,
// "n" the game's next pass (a key poll or a wait), and a digit alone a reading that must report
// that state.
struct Case {
    const char* what;
    std::vector<std::string> steps;
};

void run(const Case& c) {
    ButtonLatch latch;
    int step = 0;
    for (const std::string& s : c.steps) {
        ++step;
        if (s[0] == 'p') {
            latch.press(std::stoi(s.substr(1)));
        } else if (s[0] == 'r') {
            latch.release(std::stoi(s.substr(1)));
        } else if (s == "n") {
            latch.next_pass();
        } else {
            EXPECT_EQ(latch.read(), std::stoi(s)) << c.what << ", step " << step;
        }
    }
}

TEST(ButtonLatch, AShortClickIsSeenByEveryReadingOfItsInput) {
    const Case cases[] = {
        // The editor reads the buttons twice, then waits for the release (which sleeps).
        {"editor's right click", {"n", "p2", "r2", "2", "2", "2", "n", "0"}},
        {"left click read once", {"n", "p1", "r1", "1", "n", "0", "0"}},
        // The title screen reads the buttons, x and y, then waits for the release.
        {"title screen's click", {"n", "p1", "r1", "1", "1", "1", "1", "n", "0"}},
        {"both buttons tapped", {"p1", "p2", "r1", "r2", "3", "3", "n", "0"}},
        {"two taps in one pass are one click", {"p1", "r1", "p1", "r1", "1", "n", "0"}},
        // The game was busy elsewhere: the tap waits for the first reading, however late.
        {"unread tap survives passes", {"p2", "r2", "n", "n", "n", "2", "2", "n", "0"}},
        // A tap that comes during a pass after that pass's readings belongs to the next one.
        {"tap after the readings", {"n", "0", "p1", "r1", "n", "1", "1", "n", "0"}},
    };
    for (const Case& c : cases) run(c);
}

TEST(ButtonLatch, AHeldButtonReadsAsItIs) {
    const Case cases[] = {
        {"held across passes", {"p1", "1", "n", "1", "n", "1", "r1", "0", "n", "0"}},
        // Seen down, then let go between two readings: the next reading sees it up at once.
        {"released after being seen", {"p2", "2", "r2", "0", "0"}},
        {"left held, right tapped", {"p1", "1", "p2", "r2", "3", "n", "1", "r1", "0"}},
        {"a new press after a seen one", {"p1", "1", "r1", "p1", "r1", "1", "n", "0"}},
    };
    for (const Case& c : cases) run(c);
}

TEST(ButtonLatch, ALoopThatOnlyReadsTheMouseSeesATapOnlyForAFewReadings) {
    // The search reads the buttons once per move and polls no keys: a right tap must not hide
    // a later left press (which stops the search only when it reads 1 alone).
    ButtonLatch latch;
    latch.press(2);
    latch.release(2);
    int reads_of_tap = 0;
    while (latch.read() == 2 && reads_of_tap < 100) ++reads_of_tap;
    EXPECT_EQ(reads_of_tap, ButtonLatch::kMostReadingsOfOneInput);
    EXPECT_EQ(latch.read(), 0);
    latch.press(2);
    latch.release(2);
    EXPECT_EQ(latch.read(), 2);
    latch.press(1);
    int reads = 0;
    while (latch.read() != 1 && reads < 100) ++reads;
    EXPECT_LE(reads, ButtonLatch::kMostReadingsOfOneInput);
}

}  // namespace
}  // namespace korvane::platform
