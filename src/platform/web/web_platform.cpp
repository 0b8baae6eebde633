#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The page's side of the machine. Everything the browser delivers (keys, pointer, the end of a
// wait) lands in one JavaScript object, Module.korvane, which the calls below read.

// Sets up the canvas, its scaling and the event listeners. The key mapping turns a
// KeyboardEvent into the key a PC's keyboard buffer would have held: a character code below 256,
// or 256 + the scan code for a key that arrives as character 0 and its scan code.
EM_JS(void, korvane_js_attach, (), {
    const K = Module.korvane = Module.korvane || {};
    const canvas = document.getElementById('korvane');
    K.canvas = canvas;
    K.context = canvas.getContext('2d', {alpha: false});
    K.keys = [];
    K.x = 320;
    K.y = 240;
    K.held = 0;
    K.latched = 0;
    K.frames = 0;
    K.wake = null;
    K.audio = null;
    K.nextToneAt = 0;

    // The largest whole multiple of 640 x 480 device pixels that fits the window, so that
    // every VGA pixel is the same square of screen pixels.
    const fit = () => {
        const ratio = window.devicePixelRatio || 1;
        const room_w = window.innerWidth * ratio;
        const room_h = window.innerHeight * ratio;
        let scale = Math.floor(Math.min(room_w / 640, room_h / 480));
        if (scale < 1) scale = Math.min(room_w / 640, room_h / 480);
        canvas.style.width = (640 * scale / ratio) + 'px';
        canvas.style.height = (480 * scale / ratio) + 'px';
    };
    window.addEventListener('resize', fit);
    fit();

    const wake = () => { if (K.wake) K.wake(); };

    // Sound may only start after the user has done something on the page.
    const unlock_audio = () => {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        if (!K.audio) {
            try {
                K.audio = new Context();
                K.volume = K.audio.createGain();
                K.volume.gain.value = 0.08;
                K.volume.connect(K.audio.destination);
            } catch (e) {
                K.audio = null;
                return;
            }
        }
        if (K.audio.state === 'suspended') K.audio.resume();
    };

    // Queues a tone on `audio` after those already queued. One square-wave oscillator runs for
    // as long as the page does and each tone only sets its frequency and opens its gate, so the
    // wave keeps its phase from tone to tone as the speaker's timer did; an oscillator started
    // afresh for every tone would hold the sweeps' short low tones (a fifth of a cycle at 38 Hz)
    // on one level, which is silence.
    K.queue_tone = (audio, output, frequency, seconds) => {
        if (!(seconds > 0)) return;
        if (K.tone_context !== audio) {
            K.tone_context = audio;
            K.nextToneAt = 0;
            K.oscillator = audio.createOscillator();
            K.oscillator.type = 'square';
            K.gate = audio.createGain();
            K.gate.gain.value = 0;
            K.oscillator.connect(K.gate);
            K.gate.connect(output);
            K.oscillator.start();
        }
        const start = Math.max(K.nextToneAt, audio.currentTime);
        // A runaway loop of tones must not queue up minutes of sound.
        if (start - audio.currentTime > 30) return;
        K.nextToneAt = start + seconds;
        const audible = frequency > 0 && frequency < audio.sampleRate / 2;
        if (audible) K.oscillator.frequency.setValueAtTime(frequency, start);
        // A gate opened at the moment the previous one closes wins: it was scheduled later.
        K.gate.gain.setValueAtTime(audible ? 1 : 0, start);
        K.gate.gain.setValueAtTime(0, start + seconds);
    };

    const extended = (scan) => 256 + scan;
    const cursor_keys = {
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
        ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
        F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
        F11: 133, F12: 134
    };
    // The PC scan codes follow the rows of the keyboard.
    const rows = [['qwertyuiop', 16], ['asdfghjkl', 30], ['zxcvbnm', 44]];
    const letter_scan = (letter) => {
        for (let i = 0; i < rows.length; i++) {
            const at = rows[i][0].indexOf(letter);
            if (at >= 0) return rows[i][1] + at;
        }
        return 0;
    };
    // The letter a key stands for: what it types on this layout, else where it sits (Alt on
    // some systems turns the letter into another character).
    const letter_of = (e) => {
        if (e.key.length === 1 && /^[a-zA-Z]$/.test(e.key)) return e.key.toLowerCase();
        if (/^Key[A-Z]$/.test(e.code)) return e.code.charAt(3).toLowerCase();
        return "";
    };
    K.map_key = (e) => {
        if (e.key in cursor_keys) return extended(cursor_keys[e.key]);
        switch (e.key) {
        case 'Enter': return 13;
        case 'Escape': return 27;
        case 'Backspace': return 8;
        case 'Tab': return e.shiftKey ? extended(15) : 9;
        default: break;
        }
        if (e.altKey && !e.ctrlKey) {
            const letter = letter_of(e);
            if (letter) return extended(letter_scan(letter));
            const digit = /^Digit([0-9])$/.exec(e.code);
            if (digit) return extended(digit[1] === '0' ? 129 : 119 + Number(digit[1]));
            return -1;
        }
        if (e.ctrlKey && !e.altKey) {
            const letter = letter_of(e);
            return letter ? letter.charCodeAt(0) - 96 : -1;
        }
        if (e.key.length === 1) {
            const code = e.key.charCodeAt(0);
            if (code >= 32 && code <= 126) return code;
        }
        return -1;
    };

    document.addEventListener('keydown', (e) => {
        unlock_audio();
        if (e.metaKey) return;
        if (e.key === 'Enter' && e.altKey) {
            e.preventDefault();
            if (document.fullscreenElement) document.exitFullscreen();
            else if (canvas.requestFullscreen) canvas.requestFullscreen();
            return;
        }
        const key = K.map_key(e);
        if (key >= 0 && K.keys.length < 64) K.keys.push(key);
        // The page keeps Ctrl+letter for itself (reload, new tab ...) except Ctrl+C, the game's
        // break key; everything else the game takes is the game's alone.
        const page_shortcut = e.ctrlKey && !e.altKey && key >= 1 && key <= 26 && key !== 3;
        if ((key >= 0 && !page_shortcut) || e.altKey || e.key === 'Alt') e.preventDefault();
        wake();
    });
    // Releasing Alt would otherwise move the focus to the browser's menu on some systems.
    document.addEventListener('keyup', (e) => { if (e.key === 'Alt') e.preventDefault(); });

    const place = (e) => {
        const box = canvas.getBoundingClientRect();
        if (box.width <= 0 || box.height <= 0) return;
        const x = Math.floor((e.clientX - box.left) * 640 / box.width);
        const y = Math.floor((e.clientY - box.top) * 480 / box.height);
        K.x = Math.min(639, Math.max(0, x));
        K.y = Math.min(479, Math.max(0, y));
    };
    const bit = (button) => button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0;
    canvas.addEventListener('pointerdown', (e) => {
        unlock_audio();
        e.preventDefault();
        canvas.focus();
        place(e);
        K.held |= bit(e.button);
        K.latched |= bit(e.button);
        wake();
    });
    window.addEventListener('pointermove', (e) => { place(e); wake(); });
    window.addEventListener('pointerup', (e) => {
        place(e);
        K.held &= ~bit(e.button);
        wake();
    });
    window.addEventListener('blur', () => { K.held = 0; });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
});

// Gives the browser its turn: for `milliseconds`, or until the next input event when that comes
// sooner. A zero wait goes through a message channel, which does not suffer the 4 ms minimum
// that browsers put on chained timers, so the solver loses little when it yields.
EM_JS(void, korvane_js_yield, (int milliseconds), {
    Asyncify.handleSleep((wake_up) => {
        const K = Module.korvane;
        let done = false;
        let timer = null;
        const finish = () => {
            if (done) return;
            done = true;
            if (timer !== null) clearTimeout(timer);
            if (K.wake === finish) K.wake = null;
            wake_up();
        };
        if (milliseconds <= 0) {
            if (!K.channel) {
                K.channel = new MessageChannel();
                K.channel.port1.onmessage = () => { const f = K.after_message; K.after_message = null; if (f) f(); };
            }
            K.after_message = finish;
            K.channel.port2.postMessage(0);
        } else {
            K.wake = finish;
            timer = setTimeout(finish, milliseconds);
        }
    });
});

EM_JS(int, korvane_js_next_key, (), {
    const K = Module.korvane;
    return K.keys.length ? K.keys.shift() : -1;
});

// Buttons in bits 0..2, x from bit 3, y from bit 13.
EM_JS(int, korvane_js_mouse, (), {
    const K = Module.korvane;
    const buttons = K.held | K.latched;
    K.latched = 0;
    return buttons | (K.x << 3) | (K.y << 13);
});

EM_JS(void, korvane_js_set_mouse, (int x, int y), {
    Module.korvane.x = x;
    Module.korvane.y = y;
});

EM_JS(void, korvane_js_pointer, (int visible), {
    Module.korvane.canvas.style.cursor = visible ? 'default' : 'none';
});

EM_JS(void, korvane_js_draw, (const void* rgba), {
    const K = Module.korvane;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    K.context.putImageData(new ImageData(pixels, 640, 480), 0, 0);
    K.frames++;
    if (K.frames === 1) K.first_frame_at = performance.now();
});

EM_JS(double, korvane_js_time_of_day, (), {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
});

// Square waves one after another, like the PC speaker; nothing before the first click or key.
EM_JS(void, korvane_js_tone, (double frequency, double seconds), {
    const K = Module.korvane;
    if (!K.audio || K.audio.state !== 'running') return;
    K.queue_tone(K.audio, K.volume, frequency, seconds);
});

EM_JS(void, korvane_js_mount_files, (const char* root), {
    const K = Module.korvane = Module.korvane || {};
    const folder = UTF8ToString(root);
    K.files_ready = false;
    K.syncing = false;
    K.sync_again = false;
    K.sync_timer = null;
    K.syncs_done = 0;
    try { FS.mkdir(folder); } catch (e) {}
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, (error) => {
        if (error) console.warn('Korvane: saved files could not be read', error);
        K.files_ready = true;
    });

    // Writes the files back to IndexedDB a moment after they change; changes in quick
    // succession (a temporary file renamed over the old one) share one write-back.
    const flush = () => {
        K.sync_timer = null;
        if (K.syncing) { K.sync_again = true; return; }
        K.syncing = true;
        FS.syncfs(false, (error) => {
            K.syncing = false;
            K.syncs_done++;
            if (error) console.warn('Korvane: files could not be kept', error);
            if (K.sync_again) { K.sync_again = false; K.changed(); }
        });
    };
    K.changed = () => { if (K.sync_timer === null) K.sync_timer = setTimeout(flush, 50); };
    K.files_kept = () => K.files_ready && !K.syncing && K.sync_timer === null && !K.sync_again;
    const inside = (path) => typeof path === 'string' && (path === folder || path.startsWith(folder + '/'));
    const watch = (name, path_of) => {
        const original = FS[name];
        FS[name] = function() {
            const result = original.apply(this, arguments);
            if (inside(path_of.apply(null, arguments))) K.changed();
            return result;
        };
    };
    watch('write', (stream) => stream && stream.path);
    watch('mknod', (path) => path);
    watch('mkdir', (path) => path);
    watch('rmdir', (path) => path);
    watch('unlink', (path) => path);
    watch('rename', (from) => from);
    watch('truncate', (path) => path);
    watch('ftruncate', (fd) => { const s = FS.getStream(fd); return s && s.path; });
});

EM_JS(int, korvane_js_files_ready, (), { return Module.korvane.files_ready ? 1 : 0; });

namespace korvane::platform {
namespace {

// The browser paints and delivers input only while the game has handed it the turn. The solver
// polls the mouse once per move, far more often than the page needs to hear from it.
constexpr double kYieldIntervalMs = 8.0;
constexpr double kPresentIntervalMs = 1000.0 / 60.0;
// A screen that has not changed for this long is waiting for the player; poll_key then waits
// for the next event (which ends the wait at once) instead of spinning.
constexpr double kIdleAfterMs = 100.0;
constexpr int kIdleWaitMs = 8;
constexpr double kDeepIdleAfterMs = 1000.0;
constexpr int kDeepIdleWaitMs = 50;

std::uint32_t rgba_from_register(std::uint32_t reg) {
    auto level = [](std::uint32_t v) -> std::uint32_t {
        v &= 0x3F;
        return (v << 2) | (v >> 4);
    };
    // ImageData wants the bytes red, green, blue, alpha; a little-endian word holds them so.
    return 0xFF000000u | (level(reg >> 16) << 16) | (level(reg >> 8) << 8) | level(reg);
}

class WebPlatform final : public Platform {
public:
    WebPlatform() : rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {
        korvane_js_attach();
        last_yield_ = last_change_ = emscripten_get_now();
    }

    void present(const Frame& frame) override {
        if (frame.pixels != nullptr && frame.palette != nullptr) {
            if (!have_frame_ || frame.version != frame_.version) {
                frame_dirty_ = true;
                last_change_ = emscripten_get_now();
            }
            frame_ = frame;
            have_frame_ = true;
        }
        render_if_due(emscripten_get_now());
    }

    std::string poll_key() override {
        int key = korvane_js_next_key();
        if (key < 0) {
            const double now = emscripten_get_now();
            if (!frame_dirty_ && now - last_change_ >= kIdleAfterMs) {
                yield(now - last_change_ >= kDeepIdleAfterMs ? kDeepIdleWaitMs : kIdleWaitMs);
            } else {
                maybe_yield(now);
            }
            key = korvane_js_next_key();
        }
        if (key < 0) return {};
        if (key >= 256) return std::string{'\0', static_cast<char>(key - 256)};
        return std::string(1, static_cast<char>(key));
    }

    bool has_mouse() override { return true; }

    MouseReading read_mouse() override {
        maybe_yield(emscripten_get_now());
        const int packed = korvane_js_mouse();
        return {packed & 7, (packed >> 3) & 0x3FF, (packed >> 13) & 0x3FF};
    }

    void set_pointer_visible(bool visible) override {
        if (pointer_shown_ == static_cast<int>(visible)) return;
        pointer_shown_ = visible;
        korvane_js_pointer(visible);
    }

    void set_mouse_position(int x, int y) override {
        // A page cannot move the user's pointer; the game's idea of it moves until the pointer
        // itself moves again.
        korvane_js_set_mouse(std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1));
    }

    double seconds_since_midnight() override { return korvane_js_time_of_day(); }

    void sleep(double seconds) override {
        const double end = emscripten_get_now() + seconds * 1000.0;
        for (;;) {
            const double now = emscripten_get_now();
            render_if_due(now);
            const double left = end - now;
            if (left <= 0) break;
            double wait = left;
            if (frame_dirty_) wait = std::min(wait, last_render_ + kPresentIntervalMs - now);
            yield(std::max(1, static_cast<int>(wait)));
        }
    }

    void tone(double frequency, double seconds) override { korvane_js_tone(frequency, seconds); }

    bool close_requested() override { return false; }
    void clear_close_request() override {}

private:
    void maybe_yield(double now) {
        if (now - last_yield_ >= kYieldIntervalMs) yield(0);
    }

    void yield(int milliseconds) {
        const double now = emscripten_get_now();
        if (frame_dirty_ && milliseconds > 0) {
            // A frame waiting for its turn on the screen ends the wait when its turn comes.
            const double due = last_render_ + kPresentIntervalMs - now;
            milliseconds = std::clamp(static_cast<int>(due) + 1, 0, milliseconds);
        }
        korvane_js_yield(milliseconds);
        last_yield_ = emscripten_get_now();
        render_if_due(last_yield_);
    }

    void render_if_due(double now) {
        if (!frame_dirty_ || now - last_render_ < kPresentIntervalMs) return;
        frame_dirty_ = false;
        last_render_ = now;
        std::uint32_t colours[16];
        for (int i = 0; i < 16; ++i) colours[i] = rgba_from_register(frame_.palette[i]);
        const std::uint8_t* source = frame_.pixels;
        for (std::uint32_t& pixel : rgba_) pixel = colours[*source++ & 0x0F];
        korvane_js_draw(rgba_.data());
    }

    std::vector<std::uint32_t> rgba_;
    Frame frame_;
    bool have_frame_ = false;
    bool frame_dirty_ = false;
    int pointer_shown_ = -1;
    double last_change_ = 0;
    double last_render_ = -1e9;
    double last_yield_ = 0;
};

}  // namespace

void mount_web_files() {
    korvane_js_mount_files(kWebFilesRoot);
    while (!korvane_js_files_ready()) korvane_js_yield(5);
    std::error_code ignored;
    std::filesystem::create_directories(kWebGameFolder, ignored);
    std::filesystem::create_directories(kWebWorkingDirectory, ignored);
}

std::unique_ptr<Platform> make_web_platform() { return std::make_unique<WebPlatform>(); }

}  // namespace korvane::platform
