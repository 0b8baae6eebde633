#include <gtest/gtest.h>

#include <string>

#include "display/screen.h"
#include "input/mymo.h"
#include "platform/platform.h"

namespace korvane {
namespace {

// A machine whose button stays down for a number of readings and which records what the game
// asks of it in between.
class HeldButtonMachine : public platform::Platform {
public:
    explicit HeldButtonMachine(int readings_down) : readings_down_(readings_down) {}
    void present(const platform::Frame&) override {}
    std::string poll_key() override { return {}; }
    bool has_mouse() override { return true; }
    platform::MouseReading read_mouse() override {
        ++readings;
        if (slept_since_reading_ > 0) ++readings_after_sleep;
        slept_since_reading_ = 0;
        return {readings <= readings_down_ ? 1 : 0, 100, 100};
    }
    void set_pointer_visible(bool) override {}
    void set_mouse_position(int, int) override {}
    double seconds_since_midnight() override { return 0; }
    void sleep(double seconds) override {
        slept += seconds;
        ++slept_since_reading_;
    }
    void tone(double, double) override {}
    bool close_requested() override { return false; }
    void clear_close_request() override {}

    int readings = 0;
    int readings_after_sleep = 0;
    double slept = 0;

private:
    int readings_down_;
    int slept_since_reading_ = 0;
};

TEST(MouseModule, TheWaitForTheReleaseSleepsBetweenReadings) {
    for (const int held : {1, 5, 500}) {
        HeldButtonMachine held_button(held);
        machine = &held_button;
        mouse_reset();
        const int readings_at_start = held_button.readings;
        wait_for_release();
        machine = nullptr;
        const int readings = held_button.readings - readings_at_start;
        EXPECT_EQ(readings, held + 1 - readings_at_start) << held;
        // Every reading after the first comes after a sleep: a held button costs no CPU.
        EXPECT_EQ(held_button.readings_after_sleep, readings - 1) << held;
        EXPECT_GE(held_button.slept, 0.001 * (readings - 1)) << held;
    }
}

}  // namespace
}  // namespace korvane
