// The replays on the web page: the table's replay offered for download, and
// a replay file the player opens on the page, played as --replay plays it on
// the desktop and then back to the main menu.
#include <emscripten.h>

#include <string>

#include "app/replay.h"
#include "app/replay_file.h"
#include "app/states.h"
#include "screens/high_scores.h"

namespace {
std::string answer;  // the text a hook hands the page, kept until the next call

bool menu_live() { return current_state() == State::intro && substate == "intro" && !replay_active(); }
}  // namespace

extern "C" {
// Where the page's replay buttons apply: 1 while the main menu is live (a
// replay may be opened), 2 while the high scores show a replay to download,
// else 0.
EMSCRIPTEN_KEEPALIVE int page_replay_place() {
    if (menu_live()) return 1;
    if (current_state() == State::high_scores && !replay_active() && !offered_replay().empty()) return 2;
    return 0;
}

// The file of the replay the table offers, or "".
EMSCRIPTEN_KEEPALIVE const char *page_table_replay() {
    answer = current_state() == State::high_scores ? offered_replay() : std::string();
    return answer.c_str();
}

// The largest replay the game reads.
EMSCRIPTEN_KEEPALIVE int page_replay_limit() { return static_cast<int>(replay_size_limit); }

// Plays the replay at `path` from the main menu: "" when it plays, else why
// it cannot (the game is then as it was).
EMSCRIPTEN_KEEPALIVE const char *page_open_replay(const char *path) {
    answer.clear();
    if (!menu_live())
        answer = "a replay is opened from the main menu";
    else
        start_replay(path, ReplayUse::opened, &answer);
    return answer.c_str();
}
}
