// The soak: a whole game through the real program in fast mode: all sixty levels from
// level 1, played by a small path-finding player that presses the same keys
// a person would (SDL key events, taken by the input poll), then a second
// game lost on purpose for the game-over screen. Memory use is printed at
// levels 1, 30 and 60; under the sanitizers any fault or leak fails the run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"
#include "res/assets.h"
#include "tests/support/game_runner.h"
#include "tools/common/keyboard.h"
#include "tools/common/walk.h"

namespace {

long peak_rss_kb() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long rss_kb() {
    long pages = 0, resident = 0;
    std::ifstream in("/proc/self/statm");
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}



// Where the player should step next: to the nearest fruit, or to the open
// exit, around the opponents; with `hunt`, straight at the nearest opponent.
int choose_step(bool hunt) {
    bool avoid[18][18] = {};
    bool at_opponent[18][18] = {};
    for (int i = 0; i < 14; i++) {
        if (opponent_kind(i) <= 0) continue;
        const Opponent &o = opponents[i];
        at_opponent[o.tile_x][o.tile_y] = true;
        // Every tile the opponent can reach in two steps along the corridors.
        std::vector<std::pair<int, int>> ring = {{o.tile_x, o.tile_y}};
        avoid[o.tile_x][o.tile_y] = true;
        for (int depth = 0; depth < 2; depth++) {
            std::vector<std::pair<int, int>> next;
            for (auto [x, y] : ring)
                for (const Way &k : ways)
                    if (is_open(x, y, k.dir) && !avoid[x + k.dx][y + k.dy]) {
                        avoid[x + k.dx][y + k.dy] = true;
                        next.push_back({x + k.dx, y + k.dy});
                    }
            ring = next;
        }
    }
    if (hunt) return first_step([&](int x, int y) { return at_opponent[x][y]; }, avoid, false);
    const int ex = levels.points[level_index][1][0], ey = levels.points[level_index][1][1];
    auto goal = [&](int x, int y) {
        if (fruits_left == 0) return x == ex && y == ey;
        int c = play_map.tile[x][y];
        return c >= 100 && c <= 115;
    };
    // Waiting for a safe way has its limit: opponents may guard the last fruit.
    static int waited = 0;
    bool protect = player.blink > 8 || waited > 3 * 25;
    int d = first_step(goal, avoid, !protect);
    if (d >= 0 || protect) {
        waited = 0;
        return d;
    }
    // No safe way: wait where we are, or step to the neighbour farthest from
    // every opponent when one is close.
    waited++;
    if (!avoid[player.tile_x][player.tile_y]) return -2;
    int best = -1, best_distance = -1;
    for (int k = 0; k < 4; k++) {
        if (!is_open(player.tile_x, player.tile_y, ways[k].dir)) continue;
        int nx = player.tile_x + ways[k].dx, ny = player.tile_y + ways[k].dy;
        int nearest = 1000;
        for (int i = 0; i < 14; i++) {
            if (opponent_kind(i) <= 0) continue;
            nearest = std::min(nearest, std::abs(opponents[i].tile_x - nx) + std::abs(opponents[i].tile_y - ny));
        }
        if (nearest > best_distance) best = k, best_distance = nearest;
    }
    return best;
}

struct SoakReport {
    int levels_started = 0;
    int deepest_level = -1;
    bool saw_the_end = false, saw_gameover = false;
    long peak_kb[3] = {0, 0, 0}, rss_kb[3] = {0, 0, 0};
    long frames = 0;
    int lives_at_end = 0, score_at_end = 0;
    int lives_given = 0;
};

enum class Goal { finish_game, lose_game, leave };

// What the soak's player knows from frame to frame.
struct SoakRun {
    Keyboard keys;
    SoakReport r;
    Goal goal = Goal::finish_game;
    std::string last_state;
    int level_seen = -1;
    long level_frames_used = 0;
    long idle_frames = 0;
};

// The keys for the screens around play: a new game from the main menu, past
// the final and game-over screens and the high scores. False once the soak is
// done and leaves from the main menu.
bool press_through_screens(SoakRun &run) {
    Keyboard &keys = run.keys;
    SoakReport &r = run.r;
    if (current_state() == State::intro && !keys.busy() && run.idle_frames > 40) {
        if (run.goal == Goal::leave) return false;
        // "New game", the easy skill (one up from medium), start level 1.
        keys.tap(SDLK_RETURN);
        keys.idle(20);
        keys.tap(SDLK_UP);
        keys.tap(SDLK_RETURN);
        keys.idle(20);
        keys.tap(SDLK_RETURN);
        run.idle_frames = -200;
    } else if ((current_state() == State::the_end || current_state() == State::gameover) && !keys.busy() &&
               run.idle_frames > 60) {
        if (current_state() == State::the_end) {
            r.saw_the_end = true;
            r.lives_at_end = lives;
            r.score_at_end = score;
            run.goal = Goal::lose_game;
        } else {
            r.saw_gameover = true;
            run.goal = Goal::leave;
        }
        keys.tap(SDLK_RETURN);
        run.idle_frames = -200;
    } else if ((current_state() == State::name_entry || current_state() == State::high_scores) && !keys.busy() &&
               run.idle_frames > 40) {
        keys.tap(SDLK_RETURN);  // the name offered, then past the table
        run.idle_frames = -200;
    }
    return true;
}

// The keys during play: past the statistics, and the next step of the
// player; counts the levels and takes the memory figures as they start.
void play(SoakRun &run) {
    Keyboard &keys = run.keys;
    SoakReport &r = run.r;
    if (is_statistics_phase()) {
        keys.release();
        if (!keys.busy() && run.idle_frames % 40 == 0) keys.tap(SDLK_RETURN);
        return;
    }
    if (substate != "" || quit_dialog_open) return;
    if (level_index != run.level_seen) {
        if (run.goal == Goal::finish_game) {
            ASSERT_EQ(level_index, run.level_seen + 1) << "levels are played in order";
            r.levels_started++;
            r.deepest_level = level_index;
            int at = level_index == 0 ? 0 : level_index == 29 ? 1 : level_index == 59 ? 2 : -1;
            if (at >= 0) {
                r.peak_kb[at] = peak_rss_kb();
                r.rss_kb[at] = rss_kb();
            }
        }
        run.level_seen = level_index;
        run.level_frames_used = 0;
    }
    ASSERT_LT(++run.level_frames_used, 6000) << "level " << level_index + 1 << " does not end";
    // The player is not good enough to finish sixty levels on its own: the
    // last life is topped up (and counted) so that every level is reached.
    if (run.goal == Goal::finish_game && lives == 0) {
        lives = 1;
        r.lives_given++;
    }
    if (player.move_dir == "none") {
        int d = choose_step(run.goal == Goal::lose_game);
        keys.hold(d >= 0 ? ways[d].key : SDLK_UNKNOWN);
    }
}

TEST(Soak, AllSixtyLevelsThenTheEndThenAGameOver) {
    TempGame game;
    const std::string exe = game.path("orchardia");
    // Past the start picture and the sound prompt ("No"), as a player would.
    const std::string start = game.script(
        "wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n"
        "key down 39\nwait 2\nkey up 39\nwait 2\nkey down 13\nwait 2\nkey up 13\nwait 2\n");
    ASSERT_TRUE(script_load(start));
    options.fast = true;
    fast_frames = true;
    options.has_seed = true;
    options.seed = 2024;

    ASSERT_TRUE(startup(exe));
    input_reset();
    event_pump_reset();
    ASSERT_TRUE(run_start_screens());
    ASSERT_EQ(input.quit, 0);
    unlocked_levels = 0;
    ASSERT_FALSE(save_exists()) << "the soak starts without a continue save";
    set_state(State::init_intro, Drops::nothing);

    SoakRun run;
    SoakReport &r = run.r;
    const long frame_budget = 60L * 6000 + 20000;
    while (running && r.frames < frame_budget) {
        run.keys.frame();
        if (StateName != run.last_state) {
            run.idle_frames = 0;
            run.last_state = StateName;
        }
        run.idle_frames++;
        if (!press_through_screens(run)) {
            running = false;
            break;
        }
        if (current_state() == State::play) {
            play(run);
            if (::testing::Test::HasFatalFailure()) return;
        }
        input_poll();
        if (input.quit == 1) running = false;
        dispatch_states();
        wait_frame();
        fps = rate();
        r.frames++;
    }
    shutdown();

    std::printf("soak: %ld frames, %d levels started, deepest level %d, lives at the end %d, score %d, "
                "lives given %d\n",
                r.frames, r.levels_started, r.deepest_level + 1, r.lives_at_end, r.score_at_end, r.lives_given);
    const int marks[3] = {1, 30, 60};
    for (int i = 0; i < 3; i++)
        std::printf("soak: level %2d: peak resident %ld KB, resident now %ld KB\n", marks[i], r.peak_kb[i], r.rss_kb[i]);
    EXPECT_EQ(r.levels_started, 60);
    EXPECT_TRUE(r.saw_the_end) << "the final screen";
    EXPECT_TRUE(r.saw_gameover) << "the game-over screen";
    EXPECT_LT(r.frames, frame_budget);
}

}  // namespace
