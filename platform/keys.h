#pragma once
// The desktop's keys and pad: one table of what each of them does in the game
// (the bindings), the names a script presses keys by, and what a key types
// into a name. The handheld's own key codes never pass through here: they go
// through map_key (app/input.h).
#include <string>
#include <vector>

// What an input of the desktop does.
enum class Action {
    none,  // no action: still a key for "press any key"
    left, right, up, down, choose, back, pause, sound, volume_up, volume_down, scores,
    soft1, soft2, app1, app2, app3, app4,
    options,      // the options page, from the main menu and the pause
    full_screen,  // switches between window and full screen; never reaches the game
    ignore,       // never reaches the game (the Alt keys, which only make up the switch)
};

// Where a binding's input comes from.
enum class Source { key, pad_button, pad_direction };
enum PadDirection { pad_left = 0, pad_right = 1, pad_up = 2, pad_down = 3 };

// One row of the table. `code` is an SDLKey for a key, the button's number
// (any_button for every button no row names) or a PadDirection. A key's row
// with `mod` set matches only while one of those modifiers (SDLMod bits) is held.
struct Binding {
    Source source;
    int code;
    int mod;
    Action action;
};
constexpr int any_button = -1;

// The bindings in use; the first row that matches an input decides.
extern std::vector<Binding> bindings;
// Puts back the game's own bindings.
void reset_bindings();

Action action_of_key(int sdl_key, int mod);
Action action_of_pad_button(int button);
Action action_of_pad_direction(int direction);

// The key that a script's name stands for ("p", "escape", "kp8", "digit2",
// "f11"; any case), or 0 for no key of that name.
int key_named(const std::string &name);
// The code a key without an action leaves as the last key pressed: the capital's
// code for a letter, 48 for 0, 255 for any other key.
int plain_key_code(int sdl_key);
// What a key types into a name: a letter (a capital with Shift or Caps
// Lock), a digit, a space, or 8, 13, 27 for Backspace, Return and Escape;
// 0 for any other key.
int typed_character_of(int sdl_key, int mod);

// ---- changing the bindings (the options page) -------------------------------

// The keys (SDLKeys, plain rows only: a row with a modifier stays as it is)
// and the pad's buttons bound to an action, in the table's order.
std::vector<int> keys_of(Action action);
std::vector<int> buttons_of(Action action);

// What binding an input to an action did.
enum class BindOutcome {
    bound,    // the input now does the action
    moved,    // it did another action before (`was` says which)
    removed,  // it did this action already and no longer does
    refused,  // choose or back would be left without any input
};
struct BindResult {
    BindOutcome outcome;
    Action was;
};
// Binds key `sdl_key` or pad button `button` to `action`, as the options page
// asks: a new input is added to the action's, one bound elsewhere is moved,
// and one already bound to it is taken off. Choose and back always keep at
// least one key, choose at least one button (the pad goes back with its soft
// key); the Alt keys, which make up Alt+Return, are refused.
BindResult bind_key(int sdl_key, Action action);
BindResult bind_button(int button, Action action);
// The game's own keys or buttons back, leaving the other kind as it is.
void reset_key_bindings();
void reset_pad_bindings();

// Which of the pad's controls walk: the hat and the first stick (the game's
// own), the hat alone, the first stick (axes 1 and 2) alone, or the second
// stick (axes 3 and 4) alone.
enum class PadWalk { hat_and_stick = 0, hat = 1, stick1 = 2, stick2 = 3 };
extern PadWalk pad_walk;

// The bindings that differ from the game's own, one line each ("keys.up 273
// 119", "pad.choose 0", "pad.walk 1"), for the preferences; an empty list
// for the game's own. apply_binding_line takes one such line back and says
// false for a line it cannot take (then nothing changes).
std::vector<std::string> binding_lines();
bool apply_binding_line(const std::string &line);
// The name of an action as the options page shows it, and its word in the
// lines above ("up", "volume_up"); an empty word for actions that are not listed.
const char *action_label(Action action);
const char *action_word(Action action);
// A key's name as the options page shows it ("Up", "W", "Keypad 8", "F11").
std::string key_label(int sdl_key);
// "P: go on": the first key bound to the action, then what it does; the text alone when no key is.
std::string key_hint(Action action, const char *what);

// The options page waiting for the next key or pad button: while `waiting`
// is set, the desktop's next key press or pad button press is put here and
// reaches nothing else (its release is dropped too).
struct InputCapture {
    bool waiting = false;
    bool pad = false;  // waiting for a pad button, else a key
    int got = -1;      // the key or button pressed, -1 until one is
};
extern InputCapture capture;
