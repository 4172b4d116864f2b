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
