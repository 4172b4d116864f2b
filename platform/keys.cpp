#include "platform/keys.h"

#include <SDL.h>

#include <cctype>

namespace {
// The game's own bindings. The keypad goes by position (8 up, 2 down, 4 left,
// 6 right, 5 choose) whatever NumLock says: SDL names its keys by position.
// The number row keeps the handheld's phone-style digits (2 up, 8 down, 1 3
// 7 9 the application buttons).
const Binding default_bindings[] = {
    {Source::key, SDLK_RETURN, KMOD_ALT, Action::full_screen},
    {Source::key, SDLK_KP_ENTER, KMOD_ALT, Action::full_screen},
    {Source::key, SDLK_F11, 0, Action::full_screen},
    {Source::key, SDLK_LALT, 0, Action::ignore},
    {Source::key, SDLK_RALT, 0, Action::ignore},
    {Source::key, SDLK_LEFT, 0, Action::left},
    {Source::key, SDLK_RIGHT, 0, Action::right},
    {Source::key, SDLK_UP, 0, Action::up},
    {Source::key, SDLK_DOWN, 0, Action::down},
    {Source::key, SDLK_a, 0, Action::left},
    {Source::key, SDLK_d, 0, Action::right},
    {Source::key, SDLK_w, 0, Action::up},
    {Source::key, SDLK_s, 0, Action::down},
    {Source::key, SDLK_KP4, 0, Action::left},
    {Source::key, SDLK_KP6, 0, Action::right},
    {Source::key, SDLK_KP8, 0, Action::up},
    {Source::key, SDLK_KP2, 0, Action::down},
    {Source::key, SDLK_KP5, 0, Action::choose},
    {Source::key, SDLK_4, 0, Action::left},
    {Source::key, SDLK_6, 0, Action::right},
    {Source::key, SDLK_2, 0, Action::up},
    {Source::key, SDLK_8, 0, Action::down},
    {Source::key, SDLK_5, 0, Action::choose},
    {Source::key, SDLK_1, 0, Action::app1},
    {Source::key, SDLK_7, 0, Action::app2},
    {Source::key, SDLK_3, 0, Action::app3},
    {Source::key, SDLK_9, 0, Action::app4},
    {Source::key, SDLK_RETURN, 0, Action::choose},
    {Source::key, SDLK_KP_ENTER, 0, Action::choose},
    {Source::key, SDLK_SPACE, 0, Action::choose},
    {Source::key, SDLK_ESCAPE, 0, Action::back},
    {Source::key, SDLK_BACKSPACE, 0, Action::back},
    {Source::key, SDLK_p, 0, Action::pause},
    {Source::key, SDLK_PAUSE, 0, Action::pause},
    {Source::key, SDLK_m, 0, Action::sound},
    {Source::key, SDLK_PLUS, 0, Action::volume_up},
    {Source::key, SDLK_EQUALS, 0, Action::volume_up},
    {Source::key, SDLK_KP_PLUS, 0, Action::volume_up},
    {Source::key, SDLK_MINUS, 0, Action::volume_down},
    {Source::key, SDLK_KP_MINUS, 0, Action::volume_down},
    {Source::key, SDLK_h, 0, Action::scores},
    {Source::key, SDLK_F1, 0, Action::soft1},
    {Source::key, SDLK_F2, 0, Action::soft2},
    {Source::key, SDLK_F3, 0, Action::app1},
    {Source::key, SDLK_F4, 0, Action::app2},
    {Source::key, SDLK_F5, 0, Action::app3},
    {Source::key, SDLK_F6, 0, Action::app4},
    {Source::pad_direction, pad_left, 0, Action::left},
    {Source::pad_direction, pad_right, 0, Action::right},
    {Source::pad_direction, pad_up, 0, Action::up},
    {Source::pad_direction, pad_down, 0, Action::down},
    {Source::pad_button, 0, 0, Action::choose},
    {Source::pad_button, 1, 0, Action::soft1},
    {Source::pad_button, any_button, 0, Action::soft2},
};

Action find(Source source, int code, int mod) {
    for (const Binding &b : bindings) {
        if (b.source != source || (b.code != code && !(source == Source::pad_button && b.code == any_button)))
            continue;
        if (b.mod == 0 || (mod & b.mod) != 0) return b.action;
    }
    return Action::none;
}

struct KeyName {
    int sym;
    const char *name;
};
const KeyName names[] = {
    {SDLK_LEFT, "left"},       {SDLK_RIGHT, "right"},       {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},       {SDLK_RETURN, "return"},     {SDLK_KP_ENTER, "kp_enter"},
    {SDLK_SPACE, "space"},     {SDLK_ESCAPE, "escape"},     {SDLK_BACKSPACE, "backspace"},
    {SDLK_PAUSE, "pause"},     {SDLK_PLUS, "plus"},         {SDLK_EQUALS, "equals"},
    {SDLK_KP_PLUS, "kp_plus"}, {SDLK_MINUS, "minus"},       {SDLK_KP_MINUS, "kp_minus"},
    {SDLK_LALT, "lalt"},       {SDLK_RALT, "ralt"},         {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},         {SDLK_F12, "f12"},
};
}  // namespace

std::vector<Binding> bindings(std::begin(default_bindings), std::end(default_bindings));

void reset_bindings() { bindings.assign(std::begin(default_bindings), std::end(default_bindings)); }

Action action_of_key(int sdl_key, int mod) { return find(Source::key, sdl_key, mod); }
Action action_of_pad_button(int button) { return find(Source::pad_button, button, 0); }
Action action_of_pad_direction(int direction) { return find(Source::pad_direction, direction, 0); }

int key_named(const std::string &name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return SDLK_a + (n[0] - 'a');
    if (n.size() == 6 && n.compare(0, 5, "digit") == 0 && std::isdigit(static_cast<unsigned char>(n[5])))
        return SDLK_0 + (n[5] - '0');
    if (n.size() == 3 && n.compare(0, 2, "kp") == 0 && std::isdigit(static_cast<unsigned char>(n[2])))
        return SDLK_KP0 + (n[2] - '0');
    if (n.size() == 2 && n[0] == 'f' && n[1] >= '1' && n[1] <= '9') return SDLK_F1 + (n[1] - '1');
    for (const KeyName &k : names)
        if (n == k.name) return k.sym;
    return 0;
}

int plain_key_code(int sdl_key) {
    // Letters as the capitals' codes, as the handheld's keyboards send them.
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) return 65 + (sdl_key - SDLK_a);
    if (sdl_key == SDLK_0 || sdl_key == SDLK_KP0) return 48;
    return 255;  // still a key for "press any key", never a game key
}

int typed_character_of(int sdl_key, int mod) {
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) {
        const bool capital = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return (capital ? 'A' : 'a') + (sdl_key - SDLK_a);
    }
    if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return '0' + (sdl_key - SDLK_0);
    if (sdl_key >= SDLK_KP0 && sdl_key <= SDLK_KP9) return '0' + (sdl_key - SDLK_KP0);
    switch (sdl_key) {
    case SDLK_SPACE: return ' ';
    case SDLK_BACKSPACE: return 8;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}
