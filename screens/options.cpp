/*
 * Runs the options page as a list of lines that lines_of() builds for the current part, with
 * options_line as the index into it. Each frame turns at most one input into a move, a choose() or
 * a change(), then draws the list from the current values. Choosing a binding starts a wait: the
 * caught key or button arrives in capture.got and take_caught() binds it. Sound, bindings and
 * switches are written to the preferences at once, while full screen and window scale are only
 * left as requests in desktop_request. back_state, set on entry, decides where leaving leads.
 */
#include "screens/options.h"

#include <string>
#include <vector>

#include "app/input.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "gfx/video.h"
#include "platform/keys.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/text_page.h"

OptionsPart options_part = OptionsPart::main;
int options_line = 0;
std::string options_notice;
DesktopRequest desktop_request;

namespace {
// Only State::play is told apart when the page is left; any other value leads to the main menu.
State back_state = State::init_intro;
int notice_frames = 0;
Action waiting_for = Action::none;  // the action a key or button is awaited for
int wait_frames = 0;                // frames left before the wait gives up

// What a line of the page is.
enum class Kind {
    music, effects, sound, full_screen, window_scale, early_turns, demo,  // values
    keys, pad,                                                            // parts
    binding, walk, defaults, back,
};
struct Line {
    Kind kind;
    Action action;  // for a binding
};

// The actions the keys part lists, and those the pad part lists.
const Action key_actions[] = {Action::up,     Action::down,      Action::left,        Action::right,
                              Action::choose, Action::back,      Action::pause,       Action::sound,
                              Action::volume_up, Action::volume_down, Action::scores, Action::full_screen};
// No directions here: on the pad they are set together by the Walk line.
const Action pad_actions[] = {Action::choose, Action::back,        Action::pause,  Action::sound,
                              Action::volume_up, Action::volume_down, Action::scores, Action::full_screen,
                              Action::options, Action::soft1};

// Drawing, taps and key moves all index this list, so its order is the order on the screen. It
// depends only on the part and the platform, which makes it cheap to build again whenever the part
// may have changed.
std::vector<Line> lines_of(OptionsPart part) {
    std::vector<Line> v;
    switch (part) {
    case OptionsPart::main:
        v = {{Kind::music, Action::none}, {Kind::effects, Action::none}, {Kind::sound, Action::none}};
#ifndef __EMSCRIPTEN__
        // The browser's page is as large as its window allows, and goes full screen itself.
        v.push_back({Kind::full_screen, Action::none});
        v.push_back({Kind::window_scale, Action::none});
#endif
        v.push_back({Kind::early_turns, Action::none});
        v.push_back({Kind::demo, Action::none});
        v.push_back({Kind::keys, Action::none});
        v.push_back({Kind::pad, Action::none});
        break;
    case OptionsPart::keys:
        for (Action a : key_actions) v.push_back({Kind::binding, a});
        v.push_back({Kind::defaults, Action::none});
        break;
    case OptionsPart::pad:
        v.push_back({Kind::walk, Action::none});
        for (Action a : pad_actions) v.push_back({Kind::binding, a});
        v.push_back({Kind::defaults, Action::none});
        break;
    }
    v.push_back({Kind::back, Action::none});
    return v;
}

// Indexed by pad_walk, so the order must match PadWalk, and the upper limit 3 in change() must
// match the number of names.
const char *const walk_names[] = {"Hat, stick 1", "Hat", "Stick 1", "Stick 2"};

// Stays for fps * 2 frames, about two seconds, as options_frame() counts one off each frame. A
// newer notice replaces the old one and starts the count again.
void notice(const std::string &text) {
    options_notice = text;
    notice_frames = fps * 2;
}

std::string joined(const std::vector<std::string> &names) {
    std::string t;
    for (const std::string &n : names) t += (t.empty() ? "" : ", ") + n;
    return t;
}

// The part decides whether buttons or keys are listed. Buttons count from 0 inside and from 1 on
// the screen, so button 0 reads "Button 1".
std::vector<std::string> input_names(Action a) {
    std::vector<std::string> names;
    if (options_part == OptionsPart::pad) {
        for (int b : buttons_of(a)) names.push_back("Button " + std::to_string(b + 1));
    } else {
        for (int k : keys_of(a)) names.push_back(key_label(k));
        if (a == Action::full_screen) names.push_back("Alt+Return");  // a row with a modifier, never changed
    }
    return names;
}

std::string label_of(const Line &l) {
    switch (l.kind) {
    case Kind::music: return "Music";
    case Kind::effects: return "Effects";
    case Kind::sound: return "Sound";
    case Kind::full_screen: return "Full screen";
    case Kind::window_scale: return "Window";
    case Kind::early_turns: return "Early turns";
    case Kind::demo: return "Demo";
    case Kind::keys: return "Keys";
    case Kind::pad: return "Pad";
    case Kind::binding: return action_label(l.action);
    case Kind::walk: return "Walk";
    case Kind::defaults: return "Defaults";
    case Kind::back: return "Back";
    }
    return "";
}

std::string value_of(const Line &l) {
    switch (l.kind) {
    case Kind::music: return std::to_string(music_level);
    case Kind::effects: return std::to_string(effects_level);
    case Kind::sound: return sound_muted ? "off" : "on";
    case Kind::full_screen: return screen_is_fullscreen() ? "on" : "off";
    // Scale 0 means the window is fitted rather than held at a fixed scale.
    case Kind::window_scale: return preferences.scale == 0 ? "fitted" : "scale " + std::to_string(preferences.scale);
    case Kind::early_turns: return preferences.early_turns ? "on" : "off";
    case Kind::demo: return preferences.demo_enabled ? "on" : "off";
    case Kind::keys: case Kind::pad: return ">";
    case Kind::binding:
        if (waiting_for == l.action) return options_part == OptionsPart::pad ? "press a button" : "press a key";
        return joined(input_names(l.action));
    case Kind::walk: return walk_names[static_cast<int>(pad_walk)];
    case Kind::defaults: case Kind::back: return "";
    }
    return "";
}

void keep_bindings() {
    preferences.bindings = binding_lines();
    write_preferences();
}

// Opens a wait of about five seconds. capture.got starts at -1 because 0 is already a valid code:
// options_frame() takes anything from 0 up as caught.
void start_wait(Action a) {
    waiting_for = a;
    wait_frames = fps * 5;
    capture.waiting = true;
    capture.pad = options_part == OptionsPart::pad;
    capture.got = -1;
}

void stop_wait() {
    waiting_for = Action::none;
    capture.waiting = false;
    capture.got = -1;
}

// Binds what the wait caught and says what that did.
void take_caught(int got) {
    const bool pad = options_part == OptionsPart::pad;
    // Copied before stop_wait(), which sets waiting_for back to none; the code caught is likewise
    // passed in by value, since capture.got is cleared too.
    const Action a = waiting_for;
    stop_wait();
    const std::string name = pad ? "Button " + std::to_string(got + 1) : key_label(got);
    const BindResult r = pad ? bind_button(got, a) : bind_key(got, a);
    switch (r.outcome) {
    case BindOutcome::bound: notice(name + ": " + action_label(a)); break;
    case BindOutcome::moved: notice(name + " moved from " + action_label(r.was)); break;
    case BindOutcome::removed: notice(name + " taken off " + action_label(a)); break;
    case BindOutcome::refused:
        // For a refusal, r.was tells the reason: Action::ignore marks the reserved Alt key, any
        // other action is the one that would be left without a key or button.
        if (r.was == Action::ignore)
            notice("Alt is kept for Alt+Return");
        else
            notice(std::string(action_label(r.was)) + (pad ? " needs a button" : " needs a key"));
        // A refusal skips the save below, which is for the outcomes that changed a binding.
        return;
    }
    keep_bindings();
}

void open_part(OptionsPart part) {
    options_part = part;
    options_line = 0;
}

void leave() {
    stop_wait();
    notice_frames = 0;
    if (back_state == State::play) {
        set_state(State::play);
        substate = "";  // play proper, still paused
    } else {
        set_state(State::init_intro);
    }
}

// One step back: from the keys or pad part to the main part, from the main part out of the page.
void go_back() {
    if (options_part == OptionsPart::main) {
        leave();
    } else {
        const OptionsPart from = options_part;
        open_part(OptionsPart::main);
        // The pointer on the line that opened the part left.
        const std::vector<Line> lines = lines_of(OptionsPart::main);
        for (size_t i = 0; i < lines.size(); i++)
            if ((from == OptionsPart::keys && lines[i].kind == Kind::keys) ||
                (from == OptionsPart::pad && lines[i].kind == Kind::pad))
                options_line = static_cast<int>(i);
    }
}

// Jumps to the opposite end rather than counting the overshoot: wrap(5, 0, 4) and wrap(7, 0, 4)
// both give 0, and wrap(-1, 0, 4) gives 4.
int wrap(int v, int low, int high) { return v < low ? high : v > high ? low : v; }

// A value changed by one step up (+1) or down (-1): choose steps up and wraps
// round at the end; left and right, and taps on a line's halves, stop there.
void change(const Line &l, int step, bool wraps) {
    // With wraps, a step up from max_volume gives 0. Without it v + step is handed to
    // set_sound_levels() as it is, so this code does no clamping of its own.
    auto level = [&](int v) { return wraps ? wrap(v + step, 0, max_volume) : v + step; };
    switch (l.kind) {
    case Kind::music:
        set_sound_levels(level(music_level), effects_level, sound_muted);
        keep_sound_levels();
        break;
    case Kind::effects:
        set_sound_levels(music_level, level(effects_level), sound_muted);
        keep_sound_levels();
        sounds[snd_eat].Play(1, false);  // a sample at the new level
        break;
    case Kind::sound:
        // The step has no say for an on/off value: left and right both flip it.
        set_sound_levels(music_level, effects_level, !sound_muted);
        keep_sound_levels();
        break;
    case Kind::full_screen:
        desktop_request.switch_screen = true;
        break;
    case Kind::window_scale: {
        int n = preferences.scale;
        // Skips scales that has_scale() turns down. From 2 going up, with 3 and 4 not available, n
        // runs 3, 4, 0 and stops at 0, "fitted", which is accepted without a test, so the loop
        // ends in either direction. preferences.scale itself is not touched here.
        do {
            n = wrap(n + step, 0, 4);
        } while (n != 0 && !has_scale(n));
        desktop_request.window_scale = n;
        break;
    }
    case Kind::early_turns:
        preferences.early_turns = !preferences.early_turns;
        write_preferences();
        break;
    case Kind::demo:  // the title screen's demo after 30 seconds without input
        preferences.demo_enabled = !preferences.demo_enabled;
        write_preferences();
        break;
    case Kind::walk:
        // Wraps for every kind of input, whatever the wraps argument says, since the four choices
        // have no natural end.
        pad_walk = static_cast<PadWalk>(wrap(static_cast<int>(pad_walk) + step, 0, 3));
        keep_bindings();
        break;
    default:
        break;
    }
}

// Does what a confirm key or a tap means for the line. step and wraps matter only to the lines
// that fall through to change(); the others open, bind, reset or leave.
void choose(const Line &l, int step, bool wraps) {
    switch (l.kind) {
    case Kind::keys: open_part(OptionsPart::keys); break;
    case Kind::pad: open_part(OptionsPart::pad); break;
    case Kind::back: go_back(); break;
    case Kind::binding: start_wait(l.action); break;
    case Kind::defaults:
        if (options_part == OptionsPart::pad) {
            reset_pad_bindings();
            notice("The pad's own buttons");
        } else {
            reset_key_bindings();
            notice("The game's own keys");
        }
        keep_bindings();
        break;
    default: change(l, step, wraps); break;
    }
}

const char *heading_of(OptionsPart part) {
    return part == OptionsPart::keys ? "Keys" : part == OptionsPart::pad ? "Pad" : "Options";
}

void draw_options() {
    const int s = scale;
    // A notice takes the heading's place, so the heading is drawn empty while one is showing.
    draw_text_page_heading(panel_picture, notice_frames > 0 ? "" : heading_of(options_part), 8);
    small_font.style = 1;
    if (notice_frames > 0) {
        small_font.y = static_cast<float>(16 * s);
        small_font.Print(options_notice.c_str(), 1, 0, 0);
    }
    const std::vector<Line> lines = lines_of(options_part);
    for (size_t i = 0; i < lines.size(); i++) {
        const int y = (options_top + static_cast<int>(i) * options_line_height) * s;
        const std::string label = label_of(lines[i]);
        // Style 0 sets the line under the pointer apart from the others, which use style 1.
        small_font.style = static_cast<int>(i) == options_line ? 0 : 1;
        small_font.x = static_cast<float>(22 * s);
        small_font.y = static_cast<float>(y + 2 * s);
        small_font.Print(label.c_str(), 0, 0, 0);
        // The value right-aligned; a list of keys loses its last names until it fits.
        std::string value = value_of(lines[i]);
        // What is left between the label and the right margin: at scale 1, a label 60 wide leaves
        // screen_width - 8 - (22 + 60 + 10), which is screen_width - 100.
        const int room = screen_width - 8 * s - (22 * s + small_font.TextWidth(label.c_str()) + 10 * s);
        // The line being waited for is passed over, so that its "press a key" prompt is not
        // replaced by the names.
        if (lines[i].kind == Kind::binding && waiting_for != lines[i].action) {
            std::vector<std::string> names = input_names(lines[i].action);
            while (names.size() > 1 && small_font.TextWidth((joined(names) + ", ...").c_str()) > room) names.pop_back();
            value = joined(names);
            // Compared with the full list again, because names has been cut by now; the dots show
            // that some are missing. At least one name is kept even if it is too wide.
            if (names.size() < input_names(lines[i].action).size()) value += ", ...";
            if (names.empty()) value = "none";
        }
        if (!value.empty()) small_font.Print(value.c_str(), 2, 0, screen_width - 8 * s);
        if (static_cast<int>(i) == options_line) {
            player_picture.x = static_cast<float>(3 * s);
            player_picture.y = static_cast<float>(y + 2 * s);
            player_picture.ChooseBlit(0);
        }
    }
    small_font.style = 0;
}

// The line under a tap, or -1.
int tapped_line(int count) {
    // A point with neither coordinate above zero counts as no tap.
    if (input.click_x <= 0 && input.click_y <= 0) return -1;
    const int s = scale;
    const int i = (input.click_y - options_top * s) / (options_line_height * s);
    // The test against options_top is needed beside i < 0: integer division rounds toward zero, so
    // a tap 3 pixels above the list gives -3 / height = 0 and would hit the first line.
    if (input.click_y < options_top * s || i < 0 || i >= count || input.click_x >= screen_width) return -1;
    return i;
}
}  // namespace

void keep_sound_levels() {
    preferences.volume = music_level;
    // An effects level equal to the music level is stored as -1 instead of its number; with both
    // at 5, volume is 5 and effects_volume is -1.
    preferences.effects_volume = effects_level == music_level ? -1 : effects_level;
    preferences.mute = sound_muted;
    write_preferences();
}

// Both tests are needed, as back_state keeps its value after the page is left.
bool options_over_play() { return current_state() == State::options && back_state == State::play; }

// Clears any wait or notice left from an earlier visit, and selects the main part before the page
// opens, since draw_options() draws whichever part is set.
void enter_options(State back_to) {
    back_state = back_to;
    stop_wait();
    notice_frames = 0;
    open_part(OptionsPart::main);
    open_text_page(draw_options, State::options);
}

void options_frame() {
    if (text_page_fading()) return;
    if (notice_frames > 0) --notice_frames;
    std::vector<Line> lines = lines_of(options_part);
    // A wait takes over the whole frame, so the key pressed to be bound does not also move the
    // pointer or leave the page.
    if (waiting_for != Action::none) {
        // Waiting for the key or button to bind: a tap or the time running out gives up.
        if (capture.got >= 0) {
            take_caught(capture.got);
        } else if (input.stylus_down || --wait_frames <= 0) {
            stop_wait();
            notice("Nothing changed");
            clear_stylus();
        }
        draw_options();
        flip();
        return;
    }
    // One input a frame, the tap first, then the keys in the order of the tests below.
    const int tap = tapped_line(static_cast<int>(lines.size()));
    if (tap >= 0) {
        // Set before choose(), which may open another part or go back and then places the pointer
        // itself.
        options_line = tap;
        // A value's left half steps down, its right half up.
        choose(lines[tap], input.click_x < screen_width / 2 ? -1 : 1, false);
        clear_stylus();
    } else if (key_pressed(key_down)) {
        hold_input();
        options_line = wrap(options_line + 1, 0, static_cast<int>(lines.size()) - 1);
    } else if (key_pressed(key_up)) {
        hold_input();
        options_line = wrap(options_line - 1, 0, static_cast<int>(lines.size()) - 1);
    } else if (key_pressed(key_left) || key_pressed(key_right)) {
        const int step = key_pressed(key_left) ? -1 : 1;
        hold_input();
        const Line &l = lines[options_line];
        // Left and right act only on lines with a value to step; the rest need a confirm key or a
        // tap.
        if (l.kind != Kind::keys && l.kind != Kind::pad && l.kind != Kind::binding && l.kind != Kind::defaults &&
            l.kind != Kind::back)
            change(l, step, false);
    } else if (confirm_pressed()) {
        hold_input();
        choose(lines[options_line], 1, true);
    } else if (back_pressed()) {
        hold_input();
        go_back();
    }
    // Going back may have left the page just now; drawing it once more would paint over the state
    // that follows.
    if (current_state() != State::options) return;
    // The part may have changed above, so the list is built again and the pointer held within it
    // before drawing.
    lines = lines_of(options_part);
    if (options_line >= static_cast<int>(lines.size())) options_line = static_cast<int>(lines.size()) - 1;
    draw_options();
    flip();
}
