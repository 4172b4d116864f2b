#include "app/input.h"

#include <cstring>

#include "app/frame_timer.h"
#include "app/replay_record.h"
#include "app/settings.h"
#include "app/states.h"

InputState input;
int typed_key = 0;

namespace {
uint8_t taken[1000];  // keys taken by take_key since their last press
uint8_t stale[1000];  // keys held since need_fresh_presses: not pressed until let go

// The text a device key types: letters (65-90) in capitals, digits, space,
// and Backspace, Return and Escape as their control codes.
int typed_character(int device_code) {
    if ((device_code >= 'A' && device_code <= 'Z') || (device_code >= '0' && device_code <= '9')) return device_code;
    if (device_code == 32 || device_code == 8 || device_code == 13 || device_code == 27) return device_code;
    return 0;
}
}  // namespace
bool input_focus = true;
bool window_active = true;

void input_reset() {
    std::memset(&input, 0, sizeof input);
    input.hold_off_frames = static_cast<int32_t>(static_cast<unsigned>(rate()) >> 1);
    std::memset(taken, 0, sizeof taken);
    std::memset(stale, 0, sizeof stale);
    typed_key = 0;
}

bool play_frozen() { return (!input_focus || !window_active) && current_state() == State::play; }

int key_pressed(int code) {
    if (input.hold_off > 0 || code < 0 || code >= 1000 || stale[code]) return 0;
    return input.keys[code];
}

bool confirm_pressed() {
    // One frame with several confirm keys held counts as one confirmation.
    return key_pressed(key_action) || key_pressed(key_soft1) || key_pressed(key_soft2) ||
           key_pressed(key_app1) || key_pressed(key_app2) || key_pressed(key_app3) ||
           key_pressed(key_app4);
}

void hold_input() { input.hold_off = input.hold_off_frames; }

bool back_pressed() { return key_pressed(key_back) != 0; }

bool take_key(int code) {
    if (code < 0 || code >= 1000 || !input.keys[code] || taken[code]) return false;
    taken[code] = 1;
    return true;
}

void need_fresh_presses() {
    for (int code = 0; code < 1000; code++) stale[code] = input.keys[code];
}

void clear_keys() {
    std::memset(input.keys, 0, sizeof input.keys);
    std::memset(stale, 0, sizeof stale);
    input.last_key_down = 0;
}

void clear_stylus() {
    input.press_x = input.press_y = 0;
    input.click_x = input.click_y = 0;
    input.stylus_down = 0;
}

namespace {
int standard_key(int code) {
    switch (code) {
    case 37: case 52: return key_left;
    case 38: case 50: return key_up;
    case 39: case 54: return key_right;
    case 40: case 56: return key_down;
    case 13: case 53: return key_action;
    case 49: case 193: return key_app1;
    case 55: case 194: return key_app2;
    case 51: case 195: return key_app3;
    case 57: case 196: return key_app4;
    case 112: return key_soft1;
    case 113: return key_soft2;
    default: return code;
    }
}
}  // namespace

int map_key(int code) {
    enum { standard, portrait_device, landscape_device } map = standard;
    if (landscape && screen_height < screen_width && rotate_keys == 1)
        map = landscape_device;
    else if (!landscape && screen_height < screen_width)
        map = portrait_device;

    if (map != standard) {
        // Rotated layouts translate only the four direction keys.
        static const int portrait[4] = {key_up, key_right, key_down, key_left};
        static const int landscape_map[4] = {key_down, key_left, key_up, key_right};
        if (code >= 37 && code <= 40)
            return map == portrait_device ? portrait[code - 37] : landscape_map[code - 37];
        return code;
    }
    return standard_key(code);
}

void input_event(InputEvent type, int a, int b) {
    // The recorder keeps the event as the game takes it: keys by their game code.
    switch (type) {
    case InputEvent::stylus_down: note_replay_event(ReplayOp::stylus_down, a, b); break;
    case InputEvent::stylus_up: note_replay_event(ReplayOp::stylus_up, a, b); break;
    case InputEvent::key_down: note_replay_event(ReplayOp::key_down, map_key(a), 0); break;
    case InputEvent::key_up: note_replay_event(ReplayOp::key_up, map_key(a), 0); break;
    case InputEvent::game_key_down: note_replay_event(ReplayOp::key_down, a, 0); break;
    case InputEvent::game_key_up: note_replay_event(ReplayOp::key_up, a, 0); break;
    }
    switch (type) {
    case InputEvent::stylus_down:
        if (input.hold_off != 0) return;
        input.press_x = input.click_x = a;
        input.press_y = input.click_y = b;
        input.stylus_down = 1;
        break;
    case InputEvent::stylus_up:
        clear_stylus();
        input.hold_off = 0;
        break;
    case InputEvent::key_down:
    case InputEvent::game_key_down: {
        if (input.hold_off != 0) return;
        const int code = type == InputEvent::key_down ? map_key(a) : a;
        // The sound keys act on every screen without being its "any key".
        if (code != key_mute && code != key_louder && code != key_softer) input.last_key_down = code;
        if (code >= 0 && code < 1000) {
            // A press of a key already held is the key's repeat, not a fresh press.
            if (!input.keys[code]) stale[code] = 0;
            input.keys[code] = 1;
            taken[code] = 0;
        }
        // The desktop's keyboard says what it typed; a script's key is a device code.
        typed_key = b != 0 || type == InputEvent::game_key_down ? b : typed_character(a);
        break;
    }
    case InputEvent::key_up:
    case InputEvent::game_key_up: {
        const int code = type == InputEvent::key_up ? map_key(a) : a;
        input.last_key_up = code;
        if (code >= 0 && code < 1000) input.keys[code] = taken[code] = stale[code] = 0;
        input.hold_off = 0;
        break;
    }
    }
}

void input_tick() {
    if (input.hold_off > 0) input.hold_off--;
    if (input.hold_off == 0 && input.stylus_down == 1) {
        // A held stylus clicks again each time a hold-off ends.
        input.click_x = input.press_x;
        input.click_y = input.press_y;
        hold_input();
    }
}
