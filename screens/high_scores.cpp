#include "screens/high_scores.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/number_text.h"
#include "app/replay_file.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "screens/text_page.h"

std::string typed_name;

namespace {
// The entries whose game can be watched (their replay is there), and the one
// chosen with the arrows; -1 until one is chosen, and while no entry has a
// replay: the table then takes any key as it always did.
std::vector<std::string> entry_replays;
int chosen_entry = -1;

bool any_replay() {
    for (const std::string &r : entry_replays)
        if (!r.empty()) return true;
    return false;
}

// The entry whose two lines hold the point, or -1.
int entry_at(int y) {
    for (size_t i = 0; i < high_scores.size(); ++i) {
        const int top = (40 + static_cast<int>(i) * 25) * scale;
        if (y >= top && y < top + 25 * scale) return static_cast<int>(i);
    }
    return -1;
}

bool name_untouched = true;  // the default is still shown: the first letter replaces it
size_t name_cursor = 0;      // where the pad's up and down change the letter; the name's end when typed

// The letters the pad's up and down step through, in order.
const char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// The name as shown: the letter the pad changes in brackets, else a "_" at the end.
std::string shown_name() {
    if (name_cursor >= typed_name.size()) return typed_name + "_";
    return typed_name.substr(0, name_cursor) + "[" + typed_name[name_cursor] + "]" +
           typed_name.substr(name_cursor + 1);
}

// Up (+1) or down (-1) on the letter at the cursor; at the end a new letter begins.
void step_letter(int step) {
    if (name_untouched) {
        typed_name.clear();
        name_cursor = 0;
        name_untouched = false;
    }
    const int count = static_cast<int>(sizeof name_letters) - 1;
    if (name_cursor >= typed_name.size()) {
        if (typed_name.size() >= static_cast<size_t>(high_score_name_length)) return;
        typed_name += step > 0 ? 'A' : '9';
        name_cursor = typed_name.size() - 1;
        return;
    }
    const char *at = std::strchr(name_letters, typed_name[name_cursor]);
    const int i = at ? static_cast<int>(at - name_letters) : 0;
    typed_name[name_cursor] = name_letters[(i + step + count) % count];
}

constexpr int name_gap = 6;  // design pixels at least between a name and its score

// The name as it fits `room` pixels of the table's font: cut, with a full
// stop for what is left out, when it is wider.
std::string name_within(const std::string &name, int room) {
    if (small_font.TextWidth(name.c_str()) <= room) return name;
    std::string cut = name;
    while (!cut.empty()) {
        cut.pop_back();
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (small_font.TextWidth((cut + ".").c_str()) <= room) break;
    }
    return cut + ".";
}

void print_line(BitmapFont &font, const char *text, int y) {
    font.y = static_cast<float>(y * scale);
    font.Print(text, 1, 0, 0);
}

void draw_name_entry() {
    draw_text_page_heading(panel_picture, "High score!", 80);
    small_font.style = 1;
    small_font.x = static_cast<float>(40 * scale);
    small_font.y = static_cast<float>(125 * scale);
    small_font.Print("Score:", 0, 0, 0);
    small_font.Print(number_text(score), 2, 0, screen_width - 40 * scale);
    print_line(small_font, "Your name:", 160);
    print_line(small_font, shown_name().c_str(), 185);
    print_line(small_font, "Return: done", 240);
    print_line(small_font, "Escape: default name", 254);
    small_font.style = 0;
}

// The last game's replay goes with its entry.
void keep_entry(const std::string &name) {
    high_score_new = add_high_score(high_score_for_this_game(name));
    if (high_score_new >= 0)
        keep_replay_of_entry(high_score_new, static_cast<int>(high_scores.size()), high_scores[high_score_new].name);
}

void take_name(const std::string &name) {
    keep_entry(name);
    enter_high_scores();
}
}  // namespace

void keep_high_score_on_quit() {
    std::string name;
    if (current_state() == State::name_entry) {
        name = typed_name;
        while (!name.empty() && name.back() == ' ') name.pop_back();
    } else if (current_state() == State::gameover || current_state() == State::the_end) {
        name = default_player_name();
    } else {
        return;
    }
    if (!high_score_qualifies(score)) return;
    keep_entry(name);
}

void after_game_end() {
    // The table as it is now: another copy of the game may have added to it.
    read_high_scores();
    // The table follows only a score that enters it; any other game goes
    // straight back to the menu.
    if (high_score_qualifies(score))
        enter_name_entry();
    else
        set_state(State::init_intro);
}

void enter_name_entry() {
    typed_name = default_player_name();
    name_untouched = true;
    name_cursor = typed_name.size();
    open_text_page(draw_name_entry, State::name_entry);
    typed_key = 0;
}

void name_entry_frame() {
    if (text_page_fading()) {
        typed_key = 0;  // nothing typed during the fade counts
        return;
    }
    const int c = typed_key;
    typed_key = 0;
    // The pad and the arrows: a press that typed nothing. One that typed
    // (W, Space, a digit) is the letter, never a move.
    bool pad_done = false;
    if (c != 0) {
        for (int k : {key_up, key_down, key_left, key_right, key_action}) take_key(k);
    } else if (take_key(key_up)) {
        step_letter(1);
    } else if (take_key(key_down)) {
        step_letter(-1);
    } else if (take_key(key_right)) {
        if (name_cursor < typed_name.size()) ++name_cursor;
        name_untouched = false;
    } else if (take_key(key_left)) {
        if (name_cursor > 0) --name_cursor;
        name_untouched = false;
    } else if (take_key(key_action)) {
        pad_done = true;
    }
    if (c == 13 || pad_done || input.stylus_down) {
        std::string name = typed_name;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        take_name(name);
        return;
    }
    if (c == 27) {
        take_name(default_player_name());
        return;
    }
    if (c == 8) {
        if (!typed_name.empty()) typed_name.pop_back();
        name_untouched = false;
        name_cursor = typed_name.size();
    } else if (c > 0 && is_name_character(c)) {
        if (name_untouched) typed_name.clear();
        name_untouched = false;
        // No leading space: a name starts with a letter or digit.
        if (typed_name.size() < static_cast<size_t>(high_score_name_length) && !(c == ' ' && typed_name.empty()))
            typed_name += static_cast<char>(c);
        name_cursor = typed_name.size();
    }
    draw_name_entry();
    flip();
}

void draw_high_scores() {
    draw_text_page_heading(panel_picture, "High scores", 12);
    if (high_scores.empty()) {
        small_font.style = 1;
        print_line(small_font, "No games yet", 130);
        small_font.style = 0;
    }
    // Two lines an entry: place, name and score; then level, skill and date.
    for (size_t i = 0; i < high_scores.size(); ++i) {
        const HighScore &e = high_scores[i];
        const int y = 40 + static_cast<int>(i) * 25;
        if (static_cast<int>(i) == chosen_entry) {
            // The entry Return would play: a small figure beside its place.
            player_picture.x = static_cast<float>(2 * scale);
            player_picture.y = static_cast<float>((y + 2) * scale);
            player_picture.ChooseBlit(1);
        }
        if (static_cast<int>(i) == high_score_new) {
            player_picture.x = static_cast<float>(10 * scale);
            player_picture.y = static_cast<float>((y + 2) * scale);
            player_picture.ChooseBlit(0);
        }
        small_font.style = 1;
        small_font.y = static_cast<float>(y * scale);
        small_font.Print(number_text(static_cast<int>(i) + 1), 2, 0, 44 * scale);
        const std::string points = number_text(e.score);
        small_font.x = static_cast<float>(50 * scale);
        small_font.Print(name_within(e.name, screen_width - 16 * scale - small_font.TextWidth(points.c_str()) -
                                                 name_gap * scale - 50 * scale)
                             .c_str(),
                         0, 0, 0);
        small_font.Print(points.c_str(), 2, 0, screen_width - 16 * scale);
        small_font.style = 0;
        small_font.x = static_cast<float>(38 * scale);
        small_font.y = static_cast<float>((y + 12) * scale);
        const std::string details = "level " + std::to_string(e.level) + " " + e.skill + " " + e.date;
        small_font.Print(details.c_str(), 0, 0, 0);
    }
    small_font.style = 1;
    print_line(small_font, chosen_entry >= 0 ? "Return: watch   Esc: back" : "Press any key", 298);
    small_font.style = 0;
}

void enter_high_scores() {
    entry_replays.assign(high_scores.size(), "");
    chosen_entry = -1;
    for (size_t i = 0; i < high_scores.size(); ++i)
        entry_replays[i] = replay_of_entry(static_cast<int>(i), high_scores[i].score, high_scores[i].name);
    open_text_page(draw_high_scores, State::high_scores);
}

void high_scores_frame() {
    if (text_page_fading()) return;
    // With replays kept, up and down or a tap choose an entry to watch; once
    // one is chosen, a confirm key or a tap on its lines plays its game. Any
    // other key or tap leaves, as it does without replays.
    int watch = -1;
    bool moved = false;
    if (any_replay()) {
        const int step = key_pressed(key_up) ? -1 : key_pressed(key_down) ? 1 : 0;
        const int from = chosen_entry < 0 ? (step > 0 ? -1 : static_cast<int>(entry_replays.size())) : chosen_entry;
        for (int i = from + step; step != 0 && i >= 0 && i < static_cast<int>(entry_replays.size()); i += step)
            if (!entry_replays[i].empty()) {
                chosen_entry = i;
                break;
            }
        if (step != 0) {
            clear_keys();  // one place a press; the press is no "any key"
            moved = true;
        }
        if (chosen_entry >= 0 && confirm_pressed()) watch = chosen_entry;
        // A tap on an entry with a replay chooses it; a tap on the chosen one plays it.
        const int tapped = input.stylus_down ? entry_at(input.click_y) : -1;
        if (tapped >= 0 && tapped == chosen_entry) {
            watch = tapped;
        } else if (tapped >= 0 && !entry_replays[tapped].empty()) {
            chosen_entry = tapped;
            clear_stylus();
            moved = true;
        }
    }
    draw_high_scores();
    flip();
    if (watch >= 0) {
        clear_keys();
        clear_stylus();
        ask_for_replay(entry_replays[watch], false);
    } else if (!moved && (input.last_key_down > 0 || input.stylus_down)) {
        high_score_new = -1;
        set_state(State::init_intro);
    }
}

std::string offered_replay() {
    if (chosen_entry >= 0 && chosen_entry < static_cast<int>(entry_replays.size())) return entry_replays[chosen_entry];
    for (const std::string &r : entry_replays)
        if (!r.empty()) return r;
    return "";
}
