// The input record that every screen reads, and the mapping of device key
// codes to the game's keys.
#pragma once
#include <cstdint>

enum GameKey {
    key_left = 501, key_right = 502, key_down = 503, key_up = 504,
    key_action = 505, key_app1 = 506, key_app2 = 507, key_app3 = 508,
    key_app4 = 509, key_soft1 = 510, key_soft2 = 511,
};

// The desktop's actions beyond the handheld's keys, as the record holds them:
// back, pause, mute, volume up and down and the high scores. Only the desktop's
// keys give them (platform/keys.h); no handheld code maps to them. The three
// sound keys never become last_key_down: they are no screen's "any key".
enum DesktopKey {
    key_back = 520, key_pause = 521, key_mute = 522, key_louder = 523,
    key_softer = 524, key_scores = 525, key_options = 526,
};

struct InputState {
    uint8_t keys[1000];
    int32_t press_x, press_y;
    int32_t click_x, click_y;
    uint8_t stylus_down;
    int32_t last_key_down;
    int32_t last_key_up;
    int32_t hold_off;
    int32_t hold_off_frames;
    int32_t quit;            // 1 once the window was closed or a script asked to quit
};
extern InputState input;

// Clears the record; the hold-off lasts half a second at the current frame rate.
void input_reset();
// The start of each frame's poll, before its event: counts the hold-off down,
// and a held stylus clicks again each time a hold-off ends.
void input_tick();
int key_pressed(int code);
void hold_input();
void clear_keys();
void clear_stylus();
// The game key for a handheld's device key code, in the layout in use.
int map_key(int code);
// From here on every key held now counts as released until it is let go and
// pressed again: a key that opened a question never answers it.
void need_fresh_presses();

// True when any of the confirm keys (action, soft keys, application buttons) is pressed.
bool confirm_pressed();
// True when the back key is pressed.
bool back_pressed();
// Takes a key press once: true when `code` is held and not yet taken, and
// marks it taken until the key is released. Ignores the hold-off.
bool take_key(int code);

// The last key pressed as typed text, for name entry: a letter, digit or
// space as its character, 8 Backspace, 13 Return, 27 Escape; 0 once read or
// for any other key. The reader sets it back to 0.
extern int typed_key;

// The window's state on the desktop, from SDL's activity events: whether it
// has the keyboard focus and whether it is shown (not iconified).
extern bool input_focus;
extern bool window_active;
// True while play stands still because the window is in the background: the
// screen state is play and the window has lost the focus or is iconified.
bool play_frozen();

// Feeds one decoded event into the record; the event pump calls it for the event it takes.
// key_down and key_up carry a handheld's device code, which map_key turns into
// the game's key; game_key_down and game_key_up carry the game's key itself
// (the desktop's keys and pad, the same in every layout). `b` of a key press is
// the character it types; 0 types the device code's own character (a script's
// letters), or nothing for a game key.
enum class InputEvent { stylus_down, stylus_up, key_down, key_up, game_key_down, game_key_up };
void input_event(InputEvent type, int a, int b);
