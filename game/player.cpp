#include "game/player.h"

#include <cstring>

#include "app/input.h"
#include "app/preferences.h"
#include "app/number_text.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/round.h"
#include "res/assets.h"
#include "res/audio.h"

Player player = {0, 4, 0, 0, 0, 0, 0, "none", "none"};
ScorePopup *score_popups = nullptr;
int last_fruit = 0;
int fruit_chain = 0;
int level_steps = 0;

bool is_open(int x, int y, const std::string &dir) {
    int tx = x, ty = y;
    if (dir == "down") {
        ty = y + 1;
    } else if (dir == "up") {
        ty = y - 1;
    } else if (dir == "right") {
        tx = x + 1;
    } else if (dir == "left") {
        tx = x - 1;
    }
    // Column and row 0 and 16 are the border: never entered.
    if (tx == 0 || ty == 0 || tx == 16 || ty == 16) return false;
    int code = play_map.tile[tx][ty];
    // Codes 1-16 are walls; floor, fruit and every other code can be entered.
    return code <= 0 || code > 16;
}

std::string early_turn = "none";

namespace {
// The direction the keys or the stylus ask for, the first that holds of
// down, up, right, left, skipping `besides`; nullptr for none. The stylus
// zones are the middle squares of the edges of the field seen as a 3 x 3
// grid of 80-pixel squares; all bounds are strict.
const char *wanted_direction(const char *besides) {
    const int s = scale;
    const int cx = input.click_x;
    const int cy = input.click_y;
    auto differs = [&](const char *d) { return !besides || std::strcmp(d, besides) != 0; };
    if (differs("down") && (key_pressed(key_down) || (80 * s < cx && cx < 160 * s && 160 * s < cy && cy < 240 * s)))
        return "down";
    if (differs("up") && (key_pressed(key_up) || (80 * s < cx && cx < 160 * s && 0 < cy && cy < 80 * s)))
        return "up";
    if (differs("right") &&
        (key_pressed(key_right) || (160 * s < cx && cx < 240 * s && 80 * s < cy && cy < 160 * s)))
        return "right";
    if (differs("left") && (key_pressed(key_left) || (0 < cx && cx < 80 * s && 80 * s < cy && cy < 160 * s)))
        return "left";
    return nullptr;
}
}  // namespace

void player_input() {
    const char *wanted = wanted_direction(nullptr);
    if (early_turn != "none") {
        // The turn pressed during the step that just ended goes first where it is open.
        const std::string kept = early_turn;
        early_turn = "none";
        if (is_open(player.tile_x, player.tile_y, kept)) {
            player.move_dir = kept;
            return;
        }
        // Not open here: kept for the next tile, if the figure walks on.
        if (wanted && is_open(player.tile_x, player.tile_y, wanted)) early_turn = kept;
    }
    if (wanted && is_open(player.tile_x, player.tile_y, wanted)) player.move_dir = wanted;
}

void early_turn_input() {
    if (!preferences.early_turns || player.move_dir == "none") return;
    // Only a turn: the step's own direction is what a held key does anyway.
    const char *wanted = wanted_direction(player.move_dir.c_str());
    if (wanted) early_turn = wanted;
}

namespace {
// One frame of a step: move by delta on the axis, animate within the
// group [group_start, group_end), and arrive when the offset reaches end.
void step_frame(int &offset, int delta, int end, int group_start, int group_end, int &tile, int tile_delta) {
    offset += delta;
    if (player.anim_dir == player.move_dir) {
        player.anim_frame += 1;
    } else {
        player.anim_dir = player.move_dir;
        player.anim_frame = group_start;
    }
    if (player.anim_frame >= group_end) player.anim_frame = group_start;
    if (offset == end) {
        tile += tile_delta;
        offset = 0;
        enter_tile();
    }
}
}  // namespace

void player_step() {
    const int speed = 2 * scale;
    const int tile = 16 * scale;
    const int d = player.anim_div;
    if (player.move_dir == "down") {
        step_frame(player.offset_y, speed, tile, 8 * d, 12 * d, player.tile_y, 1);
    } else if (player.move_dir == "up") {
        step_frame(player.offset_y, -speed, -tile, 12 * d, 16 * d, player.tile_y, -1);
    } else if (player.move_dir == "right") {
        step_frame(player.offset_x, speed, tile, 0, 4 * d, player.tile_x, 1);
    } else if (player.move_dir == "left") {
        step_frame(player.offset_x, -speed, -tile, 4 * d, 8 * d, player.tile_x, -1);
    }
}

void enter_tile() {
    player.move_dir = "none";
    level_steps += 1;
    int &c = play_map.tile[player.tile_x][player.tile_y];
    if (c >= 100 && c <= 115) {
        // Fruits of one kind in a row are worth one point more each time.
        if (c == last_fruit) {
            fruit_chain += 1;
        } else {
            last_fruit = c;
            fruit_chain = c - 99;
        }
        c = 0;
        add_score_popup();
        add_points(fruit_chain);
        fruits_left -= 1;
    }
}

void add_score_popup() {
    sounds[snd_eat].Play(1, false);
    ScorePopup *p = new ScorePopup;
    p->x = static_cast<float>(((player.tile_x - 1) * 16 + 4) * scale);
    p->y = static_cast<float>(((player.tile_y - 1) * 16 + 2) * scale);
    p->alpha = 150;
    p->value = fruit_chain;
    p->next = score_popups;
    score_popups = p;
}

void draw_score_popups() {
    for (ScorePopup *p = score_popups; p; p = p->next) {
        popup_font.x = p->x;
        popup_font.y = p->y;
        popup_font.Alpha(p->alpha);
        popup_font.Print(number_text(p->value), 0, 0, 0);
        p->x += 0.5f * scale;
        p->y += 0.5f * scale;
        p->alpha -= 4;
    }
    ScorePopup **link = &score_popups;
    while (*link) {
        if ((*link)->alpha < 4) {
            ScorePopup *dead = *link;
            *link = dead->next;
            delete dead;
        } else {
            link = &(*link)->next;
        }
    }
}

void free_score_popups() {
    while (score_popups) {
        ScorePopup *next = score_popups->next;
        delete score_popups;
        score_popups = next;
    }
}

void draw_player() {
    player_picture.x = static_cast<float>((player.tile_x - 1) * 16 * scale + player.offset_x);
    player_picture.y = static_cast<float>((player.tile_y - 1) * 16 * scale + player.offset_y);
    if (player.blink > 0) {
        // The protection lasts frames of play: none passes under the quit dialog or the pause.
        if (!quit_dialog_open && !play_paused) player.blink -= 1;
        // While protected the figure shows one frame in four.
        if (player.blink % 4 == 1) player_picture.ChooseBlit(player.anim_frame / 4);
    } else {
        player_picture.ChooseBlit(player.anim_frame / 4);
    }
}
