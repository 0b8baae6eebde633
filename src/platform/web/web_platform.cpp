#include "platform/web/web_platform.h"

#include "platform/button_latch.h"
#include "platform/keys.h"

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
    // The game's own 640 x 480 picture; the canvas on the page shows it scaled.
    K.source = document.createElement('canvas');
    K.source.width = 640;
    K.source.height = 480;
    K.source_context = K.source.getContext('2d', {alpha: false});
    K.field = document.getElementById('korvane-text');
    K.text_active = false;
    K.keys = [];
    K.x = 320;
    K.y = 240;
    K.held = 0;
    K.pressed = 0;
    K.frames = 0;
    K.wake = null;
    K.audio = null;
    K.nextToneAt = 0;

    // The picture fills the largest 4:3 rectangle of device pixels that fits the page, the
    // way the desktop window does it: drawn at the next whole scale with nearest-neighbour on
    // the canvas, which the browser then brings down to the rectangle with smooth scaling.
    // At a whole scale that is pixel for pixel. With whole scales only (the page's setting,
    // or ?integer-scale=1), the largest whole multiple that fits.
    const toggle = document.getElementById('korvane-integer');
    let stored = null;
    try { stored = window.localStorage.getItem('korvane-integer-scale'); } catch (e) {}
    K.integer_scale = /[?&]integer-scale=1/.test(window.location.search) || stored === '1';
    K.paint = () => {
        K.context.imageSmoothingEnabled = false;
        K.context.drawImage(K.source, 0, 0, canvas.width, canvas.height);
    };
    K.fit = () => {
        const ratio = window.devicePixelRatio || 1;
        const view = window.visualViewport;
        const room_w = Math.floor((view ? view.width : window.innerWidth) * ratio);
        const room_h = Math.floor((view ? view.height : window.innerHeight) * ratio);
        let width = 0;
        let height = 0;
        if (K.integer_scale && room_w >= 640 && room_h >= 480) {
            const whole = Math.floor(Math.min(room_w / 640, room_h / 480));
            width = 640 * whole;
            height = 480 * whole;
        } else {
            const unit = Math.max(1, Math.floor(Math.min(room_w / 4, room_h / 3)));
            width = 4 * unit;
            height = 3 * unit;
        }
        const scale = Math.max(1, Math.ceil(width / 640));
        K.scale = scale;
        K.whole = width === 640 * scale;
        if (canvas.width !== 640 * scale) {
            canvas.width = 640 * scale;
            canvas.height = 480 * scale;
            K.paint();
        }
        canvas.style.width = (width / ratio) + 'px';
        canvas.style.height = (height / ratio) + 'px';
        canvas.style.imageRendering = K.whole ? 'pixelated' : 'auto';
        // The setting shows where the picture leaves room for it.
        if (toggle) {
            toggle.checked = K.integer_scale;
            const spare = Math.max(room_w - width, room_h - height) / ratio;
            toggle.parentNode.style.display = spare >= 48 ? 'block' : 'none';
        }
    };
    if (toggle) {
        toggle.addEventListener('change', () => {
            K.integer_scale = toggle.checked;
            try { window.localStorage.setItem('korvane-integer-scale', K.integer_scale ? '1' : '0'); } catch (e) {}
            K.fit();
            canvas.focus();
        });
    }
    window.addEventListener('resize', K.fit);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', K.fit);
    K.fit();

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
        // In the hidden text field, characters arrive as text (below); a phone's keyboard sends
        // no usable key for them.
        if (e.target === K.field && !e.altKey && !e.ctrlKey &&
            (e.key.length === 1 || e.key === 'Unidentified' || e.keyCode === 229)) {
            return;
        }
        if (e.key === 'Enter' && e.altKey) {
            e.preventDefault();
            if (document.fullscreenElement) document.exitFullscreen();
            // The whole page goes full screen, so that it letterboxes the picture and maps the
            // pointer as it does in a window (a full-screen canvas would be stretched by the
            // browser, out of step with both).
            else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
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
    // The game learns what is held and what went down since it last looked (the latch that keeps
    // a click shorter than its polling is on the C++ side, shared with the other machines).
    K.press = (bits) => { K.held |= bits; K.pressed |= bits; wake(); };
    K.release = (bits) => { K.held &= ~bits; wake(); };
    // While the file-name dialog is open the keys go to the hidden field (a phone shows its
    // keyboard for it); otherwise to the canvas.
    const take_focus = () => {
        if (K.text_active && K.field) K.field.focus({preventScroll: true});
        else canvas.focus({preventScroll: true});
    };

    // Fingers: a tap is a left click, a press held still for half a second a right click (a
    // ring round the finger fills while it counts and stays lit once it has), and a finger
    // that moves first drags with the left button down. One finger at a time.
    const ring = document.getElementById('korvane-press');
    const kLongPressMs = 500;
    const kDragDistance = 10;
    const touch = {id: null, timer: null, mode: "", x: 0, y: 0};
    const ring_at = (e, state) => {
        if (!ring) return;
        ring.className = state;
        if (state) {
            ring.style.left = e.clientX + 'px';
            ring.style.top = e.clientY + 'px';
        }
    };
    const end_touch = () => {
        if (touch.timer !== null) clearTimeout(touch.timer);
        touch.id = null;
        touch.timer = null;
        touch.mode = "";
        if (ring) ring.className = "";
    };
    const touch_down = (e) => {
        if (touch.id !== null) return;
        touch.id = e.pointerId;
        touch.mode = 'waiting';
        touch.x = e.clientX;
        touch.y = e.clientY;
        ring_at(e, 'filling');
        touch.timer = setTimeout(() => {
            touch.timer = null;
            if (touch.mode !== 'waiting') return;
            touch.mode = 'right';
            if (ring) ring.className = 'counted';
            K.press(2);
        }, kLongPressMs);
        wake();
    };
    const touch_move = (e) => {
        if (touch.mode === 'waiting' &&
            Math.hypot(e.clientX - touch.x, e.clientY - touch.y) > kDragDistance) {
            clearTimeout(touch.timer);
            touch.timer = null;
            touch.mode = 'drag';
            if (ring) ring.className = "";
            K.press(1);
        }
    };
    const touch_up = (e, cancelled) => {
        if (touch.mode === 'waiting' && !cancelled) {
            K.press(1);
            K.release(1);
        } else if (touch.mode === 'drag') {
            K.release(1);
        } else if (touch.mode === 'right') {
            K.release(2);
        }
        end_touch();
        take_focus();
    };
    const is_touch = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';

    canvas.addEventListener('pointerdown', (e) => {
        unlock_audio();
        e.preventDefault();
        take_focus();
        place(e);
        if (is_touch(e)) {
            if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
            touch_down(e);
            return;
        }
        K.press(bit(e.button));
    });
    window.addEventListener('pointermove', (e) => {
        if (is_touch(e)) {
            if (e.pointerId !== touch.id) return;
            touch_move(e);
        }
        place(e);
        wake();
    });
    window.addEventListener('pointerup', (e) => {
        if (is_touch(e)) {
            if (e.pointerId !== touch.id) return;
            place(e);
            touch_up(e, false);
            return;
        }
        place(e);
        K.release(bit(e.button));
    });
    window.addEventListener('pointercancel', (e) => {
        if (is_touch(e) && e.pointerId === touch.id) touch_up(e, true);
    });
    window.addEventListener('blur', () => { K.held = 0; end_touch(); });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());

    // The hidden text field: what a phone's keyboard types there reaches the game as keys. The
    // field always holds one space, so that a Backspace on an empty name still deletes
    // something and is seen; after each change it holds that space again.
    if (K.field) {
        const kKeep = ' ';
        K.field.value = kKeep;
        const take_text = () => {
            const text = K.field.value;
            if (text.length < kKeep.length) {
                K.keys.push(8);
            } else {
                for (const ch of text.slice(kKeep.length)) {
                    const code = ch.charCodeAt(0);
                    if (code >= 32 && code <= 126 && K.keys.length < 64) K.keys.push(code);
                }
            }
            K.field.value = kKeep;
            K.field.setSelectionRange(kKeep.length, kKeep.length);
            wake();
        };
        K.field.addEventListener('input', (e) => { if (!e.isComposing) take_text(); });
        K.field.addEventListener('compositionend', take_text);
    }

    // A page that goes away cannot put the game's own question; with changes the game would ask
    // to save, the browser asks its own "Leave site?" instead.
    K.unsaved = false;
    window.addEventListener('beforeunload', (e) => {
        if (!K.unsaved) return;
        e.preventDefault();
        e.returnValue = 'unsaved';
    });
});

// The file-name dialog opens or closes: the hidden text field takes the focus (and a phone's
// keyboard comes up), or gives it back to the canvas.
EM_JS(void, korvane_js_text_entry, (int active), {
    const K = Module.korvane;
    K.text_active = !!active;
    if (!K.field) return;
    if (active) {
        K.field.value = ' ';
        K.field.focus({preventScroll: true});
        K.field.setSelectionRange(1, 1);
    } else {
        K.field.blur();
        K.canvas.focus({preventScroll: true});
    }
});

EM_JS(void, korvane_js_unsaved, (int unsaved), { Module.korvane.unsaved = unsaved !== 0; });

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

// The buttons held now in bits 0..2, those pressed since the last call in bits 3..5, x from
// bit 6, y from bit 16.
EM_JS(int, korvane_js_mouse, (), {
    const K = Module.korvane;
    const pressed = K.pressed;
    K.pressed = 0;
    return K.held | (pressed << 3) | (K.x << 6) | (K.y << 16);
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
    K.source_context.putImageData(new ImageData(pixels, 640, 480), 0, 0);
    K.paint();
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
        buttons_.next_pass();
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
        // The page hands over 256 + the scan code for a key that comes as character 0 and its code.
        if (key >= 256) return keys::extended(key - 256);
        return std::string(1, static_cast<char>(key));
    }

    bool has_mouse() override { return true; }

    MouseReading read_mouse() override {
        maybe_yield(emscripten_get_now());
        const int packed = korvane_js_mouse();
        const int held = packed & 7;
        const int pressed = (packed >> 3) & 7;
        // The page tells what is held and what went down since the last call; in between a
        // button may have come up (a tap) or come up and gone down again.
        for (int bit = 1; bit <= 4; bit <<= 1) {
            const bool was_held = (buttons_.held() & bit) != 0;
            if (pressed & bit) {
                if (was_held) buttons_.release(bit);
                buttons_.press(bit);
                if (!(held & bit)) buttons_.release(bit);
            } else if (was_held && !(held & bit)) {
                buttons_.release(bit);
            }
        }
        return {buttons_.read(), (packed >> 6) & 0x3FF, (packed >> 16) & 0x3FF};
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
        buttons_.next_pass();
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

    void set_text_entry_active(bool active) override { korvane_js_text_entry(active); }

    bool close_requested() override { return false; }
    void clear_close_request() override {}

    void set_unsaved_work(bool unsaved) override {
        if (unsaved == unsaved_) return;
        unsaved_ = unsaved;
        korvane_js_unsaved(unsaved);
    }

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
    ButtonLatch buttons_;
    Frame frame_;
    bool have_frame_ = false;
    bool frame_dirty_ = false;
    int pointer_shown_ = -1;
    bool unsaved_ = false;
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
