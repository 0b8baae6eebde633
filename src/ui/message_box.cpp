#include "ui/message_box.h"

#include <string>

#include "display/screen.h"
#include "input/mymo.h"
#include "platform/keys.h"
#include "ui/widgets.h"

namespace korvane {

namespace {

constexpr int kLeft = 170;
constexpr int kTop = 190;
constexpr int kRight = 470;
constexpr int kBottom = 290;
constexpr std::size_t kLineLength = 28;

void draw_box() {
    draw_line(kLeft, kTop, kRight, kBottom, 0, LineKind::FilledBox);
    draw_raised_frame(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
}

}  // namespace

void show_message(std::string_view text) {
    mouse_hide();
    save_rect(kLeft, kTop, kRight, kBottom, background_buffer.image);
    draw_box();
    if (text.size() < kLineLength) {
        locate(14, 26);
        print_text(std::string((kLineLength - text.size()) / 2, ' ') + std::string(text), false);
    } else {
        locate(14, 26);
        print_text(text.substr(0, kLineLength), false);
        locate(15, 26);
        print_text(text.substr(kLineLength), false);
    }
    create_control(0, PushButton, 17, 38, " OK ", ControlNormal, 2);
    wait_until_idle();
    wait_for_key_or_click();
    mouse_hide();
    draw_line(kLeft, kTop, kRight, kBottom, 0, LineKind::FilledBox);
    put_image(kLeft, kTop, background_buffer.image, PutMode::Pset);
    wait_until_idle();
}

int ask_save_first() {
    draw_box();
    locate(14, 24);
    print_text("Save before proceding?", false);
    create_control(1, PushButton, 17, 49, "  Yes   ", ControlNormal, 3);
    create_control(3, PushButton, 17, 37, "   No   ", ControlNormal, 4);
    create_control(2, PushButton, 17, 25, " Cancel ", ControlNormal, 2);
    wait_until_idle();
    for (;;) {
        const std::string key = normalised_key(wait_for_key_or_click());
        if (!key.empty()) {
            const char k = key.size() == 1 ? key[0] : '\0';
            if (k == keys::kEscape || k == 'C') return SaveCancel;
            if (k == keys::kEnter || k == keys::kCtrlC || k == 'Y') return SaveYes;
            if (k == 'N') return SaveNo;
            continue;
        }
        wait_for_release();
        const int x = mouse_state(1);
        const int y = mouse_state(2);
        if (const int hit = hit_test_controls(1, 3, x, y)) return hit;
    }
}

int ask_save_first_over_screen() {
    mouse_hide();
    save_rect(170, 174, 470, 290, background_buffer.image);
    const int answer = ask_save_first();
    mouse_hide();
    put_image(170, 174, background_buffer.image, PutMode::Pset);
    return answer;
}

}  // namespace korvane
