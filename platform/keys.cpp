/*
 * Turns key, pad button and pad direction codes into actions by searching one ordered table, and
 * lets that table be changed, written out as text lines and put back to its defaults. Lookups go
 * through find, where the first matching row wins, so the order of the rows carries meaning.
 * Changes, one input at a time through bind or a whole line through apply_binding_line, take plain
 * rows out with drop_row and put them in with add_row; rows with a modifier and the pad's
 * catch-all stay where they are. The constant default table serves both the resets and the
 * comparison that decides which lines are written.
 */
#include "platform/keys.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <sstream>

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
    {Source::key, SDLK_RETURN, 0, Action::choose},
    {Source::key, SDLK_KP_ENTER, 0, Action::choose},
    {Source::key, SDLK_SPACE, 0, Action::choose},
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
    {Source::key, SDLK_o, 0, Action::options},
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
    {Source::pad_button, 2, 0, Action::options},
    {Source::pad_button, any_button, 0, Action::soft2},
};

// A row without a modifier matches whatever modifiers are held, so a row with one must stand
// before the plain row of the same key. Alt+Return stops at the full_screen row; Return alone
// skips that row and goes on to choose.
Action find(Source source, int code, int mod) {
    for (const Binding &b : bindings) {
        // The catch-all counts for pad buttons only. In the default table button 7 has no row of
        // its own and so gets soft2, while button 1 meets its own soft1 row first.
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
// Only the names that key_named cannot work out by arithmetic: f10 to f12 are here because its
// F-key rule takes a single digit.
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

// Replaces the rows of all three sources, modifier rows and catch-all included, but leaves
// pad_walk as it is.
void reset_bindings() { bindings.assign(std::begin(default_bindings), std::end(default_bindings)); }

Action action_of_key(int sdl_key, int mod) { return find(Source::key, sdl_key, mod); }
Action action_of_pad_button(int button) { return find(Source::pad_button, button, 0); }
Action action_of_pad_direction(int direction) { return find(Source::pad_direction, direction, 0); }

// Lowers the name's case, then tries the patterned names before the table. Letters, digits, keypad
// digits and F1 to F9 rely on SDL numbering each of these groups in one run: "kp8" gives SDLK_KP0
// + 8. A bare "8" matches nothing and gives 0; the number row needs "digit8".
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
        // Shift and Caps Lock cancel out: with both held or neither the letter is small, with just
        // one it is a capital.
        const bool capital = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return (capital ? 'A' : 'a') + (sdl_key - SDLK_a);
    }
    // Modifiers are not looked at for digits, so Shift+1 still types 1.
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

PadWalk pad_walk = PadWalk::hat_and_stick;
InputCapture capture;

namespace {
// The label is for display, the word for the preference lines. none and ignore have no entry in
// the table below, so no line can bind an input to them.
struct ActionName {
    Action action;
    const char *label;
    const char *word;
};
// Every action that a key or button may be bound to, in the options page's order.
const ActionName action_names[] = {
    {Action::up, "Up", "up"},
    {Action::down, "Down", "down"},
    {Action::left, "Left", "left"},
    {Action::right, "Right", "right"},
    {Action::choose, "Choose", "choose"},
    {Action::back, "Back", "back"},
    {Action::pause, "Pause", "pause"},
    {Action::sound, "Sound", "sound"},
    {Action::volume_up, "Volume up", "volume_up"},
    {Action::volume_down, "Volume down", "volume_down"},
    {Action::scores, "Scores", "scores"},
    {Action::full_screen, "Full screen", "full_screen"},
    {Action::options, "Options", "options"},
    {Action::soft1, "Soft key 1", "soft1"},
    {Action::soft2, "Soft key 2", "soft2"},
    {Action::app1, "Button 1", "app1"},
    {Action::app2, "Button 2", "app2"},
    {Action::app3, "Button 3", "app3"},
    {Action::app4, "Button 4", "app4"},
};

// Marks the rows that may be listed, moved or removed. Alt+Return and the catch-all fail this
// test, so changing the bindings of Return or of a single button leaves them in place.
bool plain_row(const Binding &b, Source source) { return b.source == source && b.mod == 0 && b.code != any_button; }

std::vector<int> codes_of(Source source, Action action) {
    std::vector<int> v;
    for (const Binding &b : bindings)
        if (plain_row(b, source) && b.action == action) v.push_back(b.code);
    return v;
}

// The action a plain row gives the code, or none.
Action plain_action(Source source, int code) {
    // Unlike find, this passes over the catch-all: a button that only the catch-all serves counts
    // as not bound yet.
    for (const Binding &b : bindings)
        if (plain_row(b, source) && b.code == code) return b.action;
    return Action::none;
}

void drop_row(Source source, int code) {
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [&](const Binding &b) { return plain_row(b, source) && b.code == code; }),
                   bindings.end());
}

// A new plain row goes first among the action's rows, so that the options
// page shows it first, and always before the catch-all of the pad's buttons.
void add_row(Source source, int code, Action action) {
    // The new row lands before a plain row, before the catch-all, or at the end. The Alt rows lead
    // the table and are not plain, so a new row for Return cannot get ahead of Alt+Return. Button
    // 0 bound to soft2 in the default table goes just before the catch-all, as soft2 has no plain
    // row there.
    auto at = std::find_if(bindings.begin(), bindings.end(), [&](const Binding &b) {
        return b.source == source && ((plain_row(b, source) && b.action == action) || b.code == any_button);
    });
    bindings.insert(at, {source, code, 0, action});
}

// The keys must keep a way to choose and to go back; the pad, which goes back
// with its soft key, a way to choose.
bool needs_one(Source source, Action a) {
    return a == Action::choose || (a == Action::back && source == Source::key);
}

// Works as a toggle: the same action again takes the input off, another action moves it. Each
// refusal returns before the table is touched.
BindResult bind(Source source, int code, Action action) {
    const Action was = plain_action(source, code);
    if (was == Action::ignore) return {BindOutcome::refused, was};
    // The code itself holds one of these rows, so a count of 1 means that it is the action's only
    // input. For an unbound code the count is 0.
    const bool last = codes_of(source, was).size() == 1;
    if (was == action) {
        if (needs_one(source, action) && last) return {BindOutcome::refused, was};
        drop_row(source, code);
        return {BindOutcome::removed, was};
    }
    if (was != Action::none && needs_one(source, was) && last) return {BindOutcome::refused, was};
    // The old row must go before the new one comes in; with two plain rows for one code, the
    // earlier would decide and the change might show no effect.
    drop_row(source, code);
    add_row(source, code, action);
    return {was == Action::none ? BindOutcome::bound : BindOutcome::moved, was};
}

void reset_source(Source source) {
    // Drops the modifier rows and the catch-all of this source too; the loop below brings them
    // back from the defaults.
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [&](const Binding &b) { return b.source == source; }),
                   bindings.end());
    for (const Binding &b : default_bindings)
        if (b.source == source) bindings.push_back(b);
    // Grouped by source; the order between sources decides nothing.
    std::stable_sort(bindings.begin(), bindings.end(), [](const Binding &a, const Binding &b) {
        // The sort has to be stable: within a source the default order must survive, or Return
        // could end up ahead of Alt+Return and the catch-all ahead of the numbered buttons.
        return static_cast<int>(a.source) < static_cast<int>(b.source);
    });
}

std::vector<int> default_codes(Source source, Action action) {
    std::vector<int> v;
    for (const Binding &b : default_bindings)
        if (plain_row(b, source) && b.action == action) v.push_back(b.code);
    return v;
}
}  // namespace

std::vector<int> keys_of(Action action) { return codes_of(Source::key, action); }
std::vector<int> buttons_of(Action action) { return codes_of(Source::pad_button, action); }

BindResult bind_key(int sdl_key, Action action) {
    // The refusal carries none as the former action, where a refused Alt key carries ignore.
    if (sdl_key <= 0 || sdl_key >= SDLK_LAST) return {BindOutcome::refused, Action::none};
    return bind(Source::key, sdl_key, action);
}

BindResult bind_button(int button, Action action) {
    // The lower bound also keeps any_button, which is -1, from being bound as if it were a real
    // button.
    if (button < 0 || button > 255) return {BindOutcome::refused, Action::none};
    return bind(Source::pad_button, button, action);
}

void reset_key_bindings() { reset_source(Source::key); }

// The rows for pad directions are left alone; bind_key and bind_button do not change them either.
void reset_pad_bindings() {
    reset_source(Source::pad_button);
    pad_walk = PadWalk::hat_and_stick;
}

const char *action_label(Action action) {
    for (const ActionName &n : action_names)
        if (n.action == action) return n.label;
    return "nothing";
}

const char *action_word(Action action) {
    for (const ActionName &n : action_names)
        if (n.action == action) return n.word;
    return "";
}

std::vector<std::string> binding_lines() {
    std::vector<std::string> lines;
    for (const ActionName &n : action_names) {
        for (Source source : {Source::key, Source::pad_button}) {
            const std::vector<int> now = codes_of(source, n.action);
            // Sorted copies are compared, so a mere change of order writes no line. When a line is
            // written it uses the table's order, which keeps the key shown first in first place.
            std::vector<int> mine = now, given = default_codes(source, n.action);
            std::sort(mine.begin(), mine.end());
            std::sort(given.begin(), given.end());
            if (mine == given) continue;
            // With only the Up and W keys left on up, this gives "keys.up 273 119".
            std::string line = std::string(source == Source::key ? "keys." : "pad.") + n.word;
            for (int c : now) line += " " + std::to_string(c);
            // The dash stands for an action with no input, since apply_binding_line refuses a name
            // without values.
            if (now.empty()) line += " -";
            lines.push_back(line);
        }
    }
    if (pad_walk != PadWalk::hat_and_stick) lines.push_back("pad.walk " + std::to_string(static_cast<int>(pad_walk)));
    return lines;
}

// Checks the whole line before it changes a row, then replaces all plain rows of the action rather
// than adding to them.
bool apply_binding_line(const std::string &line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<std::string> values;
    for (std::string v; in >> v;) values.push_back(v);
    if (values.empty()) return false;
    if (name == "pad.walk") {
        // One character from 0 to 3, exactly the values of PadWalk, so the cast below yields a
        // named value.
        if (values.size() != 1 || values[0].size() != 1 || values[0][0] < '0' || values[0][0] > '3') return false;
        pad_walk = static_cast<PadWalk>(values[0][0] - '0');
        return true;
    }
    Source source;
    std::string word;
    if (name.compare(0, 5, "keys.") == 0) {
        source = Source::key;
        word = name.substr(5);
    } else if (name.compare(0, 4, "pad.") == 0) {
        source = Source::pad_button;
        word = name.substr(4);
    } else {
        return false;
    }
    Action action = Action::none;
    for (const ActionName &n : action_names)
        if (word == n.word) action = n.action;
    if (action == Action::none) return false;
    std::vector<int> codes;
    const int top = source == Source::key ? SDLK_LAST - 1 : 255;
    if (!(values.size() == 1 && values[0] == "-")) {
        for (const std::string &v : values) {
            // Digits only, which rules out signs, and at most four of them, so stoi gets no more
            // than 9999 and cannot overflow.
            if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos) return false;
            const int c = std::stoi(v);
            // Keys start at 1 because 0 means no key; buttons start at 0. The ranges are those of
            // bind_key and bind_button.
            if (c < (source == Source::key ? 1 : 0) || c > top) return false;
            if (plain_action(source, c) == Action::ignore) return false;
            codes.push_back(c);
        }
    }
    // Taken whole or not at all: choose and back keep an input.
    const std::vector<Binding> before = bindings;
    // codes_of returns a copy, so rows can be erased while the loop runs over it.
    for (int c : codes_of(source, action)) drop_row(source, c);
    // Goes backwards because add_row puts each row in front of the action's others: for "273 119",
    // 119 goes in first and 273 then lands before it. Dropping the code first takes it from any
    // other action and leaves a repeated code with one row.
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
        drop_row(source, *c);
        add_row(source, *c, action);
    }
    // Both actions are checked, not just the one on the line, because a code given to up may have
    // been the last one of choose.
    for (Action a : {Action::choose, Action::back})
        if (needs_one(source, a) && codes_of(source, a).empty()) {
            bindings = before;
            return false;
        }
    return true;
}

std::string key_label(int sdl_key) {
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) return std::string(1, static_cast<char>('A' + (sdl_key - SDLK_a)));
    if (sdl_key >= SDLK_KP0 && sdl_key <= SDLK_KP9) return "Keypad " + std::to_string(sdl_key - SDLK_KP0);
    switch (sdl_key) {
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_RETURN: return "Return";
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_PLUS: return "+";
    case SDLK_EQUALS: return "=";
    case SDLK_MINUS: return "-";
    case SDLK_KP_PLUS: return "Keypad +";
    case SDLK_KP_MINUS: return "Keypad -";
    default: break;
    }
    const char *name = SDL_GetKeyName(static_cast<SDLKey>(sdl_key));
    std::string n = name ? name : "";
    // SDL answers "unknown key" for codes it has no name for; the number at least tells such keys
    // apart. The test for an empty name also ensures that there is a first letter to raise below.
    if (n.empty() || n == "unknown key") return "Key " + std::to_string(sdl_key);
    n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    return n;
}

// The first key is the one add_row put in front, so a newly bound key shows up in the hint at
// once. Without a key, "go on" becomes "Go on". The text must not be null, as a string is built
// from it.
std::string key_hint(Action action, const char *what) {
    const std::vector<int> keys = keys_of(action);
    if (keys.empty()) {
        std::string t = what;
        if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        return t;
    }
    return key_label(keys[0]) + ": " + what;
}
