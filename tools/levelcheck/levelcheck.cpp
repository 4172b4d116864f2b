// Reads a level file with the game's own reader, checks every level and the
// difficulty curve over the played levels, and prints a table.
//
//   levelcheck FILE.lvl
//
// Exits with 0 when every rule holds, 1 when one is broken (the level and
// the rule are printed), 2 on wrong use.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/levels.h"
#include "tools/levelcheck/level_rules.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelcheck FILE.lvl\n");
        return 2;
    }
    std::string path = argv[1];
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string error;
    if (!load_levels(dir.c_str(), name.c_str(), &error)) {
        std::printf("FAIL: cannot read: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<LevelSet> set(new LevelSet(levels));

    std::printf("runs: groups of same-kind fruit; kinds: opponents of kind 1 to 10; open: loops minus dead ends\n"
                "per 100 floor tiles; near, exit: path steps from the start to the nearest opponent, the exit\n");
    std::printf("level fruit runs opp  kinds(1..10)                  threat loops dead open near exit\n");
    std::vector<LevelMeasures> played;
    int failures = 0;
    for (int n = 1; n <= 100; ++n) {
        Level level = level_from_set(*set, n - 1);
        LevelMeasures m = measure_level(level);
        if (n <= 60) played.push_back(m);
        std::string kinds;
        for (int k = 1; k <= 10; ++k) kinds += (k > 1 ? " " : "") + std::to_string(m.by_kind[k]);
        std::printf("%5d %5d %4d %3d  %-28s %6d %5d %4d %4d %4d %4d\n", n, m.fruit, m.fruit_runs, m.opponents,
                    kinds.c_str(), m.threat, m.loops, m.dead_ends, m.openness(), m.nearest_opponent,
                    m.exit_distance);
        std::string rule, detail;
        if (!check_level(level, &rule, &detail)) {
            std::printf("FAIL: level %d: %s: %s\n", n, rule.c_str(), detail.c_str());
            ++failures;
        }
    }
    int at = 0;
    std::string rule, detail;
    if (!check_curve(played, &at, &rule, &detail)) {
        std::printf("FAIL: level %d: %s: %s\n", at, rule.c_str(), detail.c_str());
        ++failures;
    }
    if (failures) {
        std::printf("%d rule(s) broken in %s\n", failures, path.c_str());
        return 1;
    }
    std::printf("all 100 levels of %s keep the rules\n", path.c_str());
    return 0;
}
