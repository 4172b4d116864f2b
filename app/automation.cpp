#include "app/automation.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/rescale.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "platform/files.h"
#include "platform/keys.h"

Options options;

namespace {
const char usage_text[] =
    "usage: orchardia [--scale N] [--fullscreen] [--fast] [--seed N] [--script FILE] [--replay FILE]\n"
    "                 [--verify-replay FILE] [--help] [--version]\n"
    "  --scale N       draw the game at scale 1, 2, 3 or 4 (240N x 320N pixels), remembered for\n"
    "                  the next start, instead of a remembered smaller one or the largest that\n"
    "                  fits the desktop\n"
    "  --fast          run frames without sleeping (the game itself is unchanged)\n"
    "  --seed N        seed the random generator with N instead of the clock\n"
    "  --script FILE   take input from FILE: wait N, key down|up CODE|NAME, stylus down|up X Y,\n"
    "                  shot FILE, dump FILE, scale N, quit\n"
    "  --fullscreen    start in full screen (F11 or Alt+Enter switch at any time)\n"
    "  --replay FILE   play a recorded game in the window (Escape leaves, P pauses, F plays fast)\n"
    "  --verify-replay FILE\n"
    "                  play a recorded game headless and check the score it claims\n";

// Accepts a decimal number only if it fills the whole text and lies in lo..hi, both included;
// "12x" fails because the parse stops at the x. On failure *out keeps its old value. Empty text
// needs its own test, since strtoll would give 0 with nothing left over.
bool parse_int(const std::string &text, long long lo, long long hi, long long *out) {
    if (text.empty()) return false;
    char *end;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *out = v;
    return true;
}

enum class Op { wait, key_down, key_up, desktop_key_down, desktop_key_up, stylus_down, stylus_up, shot, dump,
                scale, quit };
struct Command {
    Op op;
    long long a = 0, b = 0;  // a desktop key: a is its SDL key symbol
    std::string file;
};

std::vector<Command> script;
size_t script_pos = 0;
uint64_t poll_number = 0;
// The first poll number at which script lines may run again; lower poll numbers skip the script.
uint64_t next_poll = 0;

// Parses one non-blank, non-comment line; returns an empty text or the fault.
std::string parse_line(const std::string &line, Command *cmd) {
    std::istringstream in(line);
    std::string word, what;
    in >> word;
    std::vector<std::string> args;
    for (std::string t; in >> t;) args.push_back(t);
    if (word == "wait") {
        if (args.size() != 1 || !parse_int(args[0], 0, 100000000, &cmd->a))
            return "wait needs one count of 0 or more";
        cmd->op = Op::wait;
    } else if (word == "key") {
        // A number is the handheld's device code; a name is a key of the desktop.
        const bool named =
            args.size() == 2 && !args[1].empty() && !std::isdigit(static_cast<unsigned char>(args[1][0]));
        if (args.size() != 2 || (args[0] != "down" && args[0] != "up") ||
            (named ? (cmd->a = key_named(args[1])) == 0 : !parse_int(args[1], 0, 999, &cmd->a)))
            return "key needs down or up and a key code from 0 to 999 or a desktop key's name";
        if (named)
            cmd->op = args[0] == "down" ? Op::desktop_key_down : Op::desktop_key_up;
        else
            cmd->op = args[0] == "down" ? Op::key_down : Op::key_up;
    } else if (word == "stylus") {
        if (args.size() != 3 || (args[0] != "down" && args[0] != "up") ||
            !parse_int(args[1], 0, 65535, &cmd->a) || !parse_int(args[2], 0, 65535, &cmd->b))
            return "stylus needs down or up and a pixel position X Y";
        cmd->op = args[0] == "down" ? Op::stylus_down : Op::stylus_up;
    } else if (word == "shot" || word == "dump") {
        size_t at = line.find(word) + word.size();
        size_t start = line.find_first_not_of(" \t", at);
        size_t stop = line.find_last_not_of(" \t\r");
        if (start == std::string::npos || start > stop) return word + " needs a file name";
        cmd->file = line.substr(start, stop - start + 1);
        cmd->op = word == "shot" ? Op::shot : Op::dump;
    } else if (word == "scale") {
        if (args.size() != 1 || !parse_int(args[0], 1, 4, &cmd->a)) return "scale needs a scale from 1 to 4";
        cmd->op = Op::scale;
    } else if (word == "quit") {
        if (!args.empty()) return "quit takes nothing after it";
        cmd->op = Op::quit;
    } else {
        return "unknown command \"" + (word.size() > 40 ? word.substr(0, 40) + "..." : word) + "\"";
    }
    return "";
}

// The push functions return false when SDL's event queue (127 events) is full.
bool push_key(bool down, long long code) {
    SDL_Event e = {};
    e.type = SDL_USEREVENT;
    e.user.code = down ? scripted_key_down : scripted_key_up;
    e.user.data1 = reinterpret_cast<void *>(static_cast<intptr_t>(code));
    return SDL_PushEvent(&e) == 0;
}

// A desktop key comes as the keyboard's own event, so it takes the desktop's
// way into the game. The Alt keys the script holds are its modifiers.
bool push_desktop_key(bool down, long long sym) {
    static int alt = 0;
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    const int bit = sym == SDLK_LALT ? KMOD_LALT : sym == SDLK_RALT ? KMOD_RALT : 0;
    if (down) alt |= bit;
    e.key.keysym.mod = static_cast<SDLMod>(alt);
    if (!down) alt &= ~bit;
    return SDL_PushEvent(&e) == 0;
}

// Scripted taps are picture positions, so they come as events of their own
// that skip the mapping of mouse positions from the display.
bool push_stylus(bool down, long long x, long long y) {
    SDL_Event e = {};
    e.type = SDL_USEREVENT;
    e.user.code = down ? scripted_stylus_down : scripted_stylus_up;
    e.user.data1 = reinterpret_cast<void *>(static_cast<intptr_t>(x));
    e.user.data2 = reinterpret_cast<void *>(static_cast<intptr_t>(y));
    return SDL_PushEvent(&e) == 0;
}

bool push_quit() {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    return SDL_PushEvent(&e) == 0;
}

// The display as a BMP file. SDL writes it into memory first, so that a write
// that fails is seen and nothing but a regular file is written.
void write_shot(const std::string &path) {
    std::string why = "no display";
    if (screen) {
        // Room for the headers, a palette and rows of up to 4 bytes a pixel.
        std::vector<unsigned char> bytes(54 + 1024 + static_cast<size_t>(screen->h) * (screen->w * 4 + 4));
        SDL_RWops *rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
        int size = -1;
        // The 0 keeps the stream open after saving, because its position is then read as the
        // length of the picture. If saving fails, size stays -1 and nothing is written.
        if (rw && SDL_SaveBMP_RW(screen, rw, 0) == 0) size = SDL_RWtell(rw);
        if (rw) SDL_RWclose(rw);
        if (size > 0 && write_file(path, bytes.data(), static_cast<size_t>(size), &why)) return;
        // A failed write_file has its reason in why already; SDL's error applies only when no
        // picture was produced.
        if (size <= 0) why = SDL_GetError();
    }
    report("shot: cannot write %s: %s\n", path.c_str(), why.c_str());
}
}  // namespace

int parse_options(int argc, char **argv) {
    options = Options();
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        long long v;
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--scale" && i + 1 < argc && parse_int(argv[i + 1], 1, 4, &v)) {
            options.scale = static_cast<int>(v);
            i++;
        } else if (arg == "--seed" && i + 1 < argc && parse_int(argv[i + 1], 0, 4294967295LL, &v)) {
            options.has_seed = true;
            options.seed = static_cast<unsigned>(v);
            i++;
        } else if (arg == "--script" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.script = argv[++i];
        } else if (arg == "--replay" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.replay = argv[++i];
        } else if (arg == "--verify-replay" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.verify_replay = argv[++i];
        } else if (arg == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("orchardia %s\n", ORCHARDIA_VERSION);
            return 0;
        } else {
            report("orchardia: bad option or value: %s\n", arg.c_str());
            std::fputs(usage_text, stderr);
            return 2;
        }
    }
    return -1;
}

bool script_load(const std::string &path) {
    script.clear();
    script_pos = 0;
    poll_number = next_poll = 0;
    // A script far larger than any test's, a folder, a FIFO or a device is
    // refused: the run would never end as written.
    std::string text, why;
    if (!read_file(path, 64 * 1024 * 1024, &text, &why)) {
        report("%s: cannot be read: %s\n", path.c_str(), why.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number reported matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); number++) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Command cmd;
        std::string fault = parse_line(line, &cmd);
        if (!fault.empty()) {
            report("%s:%d: %s\n", path.c_str(), number, fault.c_str());
            // Drops the good lines before the fault, so a rejected script never runs in part.
            script.clear();
            return false;
        }
        script.push_back(cmd);
    }
    return true;
}

// The counter goes up before the script's lines run, so a dump made in the first poll after
// loading already reports 1.
unsigned long long input_polls() { return poll_number; }

void script_before_poll() {
    uint64_t now = poll_number++;
    if (now < next_poll) return;
    while (script_pos < script.size()) {
        const Command &c = script[script_pos];
        // An event that finds SDL's queue full is tried again at the next
        // poll, and the lines after it wait for it: every event arrives, in order.
        bool done = true;
        switch (c.op) {
        case Op::wait:
            next_poll = now + static_cast<uint64_t>(c.a);
            break;
        case Op::key_down: done = push_key(true, c.a); break;
        case Op::key_up: done = push_key(false, c.a); break;
        case Op::desktop_key_down: done = push_desktop_key(true, c.a); break;
        case Op::desktop_key_up: done = push_desktop_key(false, c.a); break;
        case Op::stylus_down: done = push_stylus(true, c.a, c.b); break;
        case Op::stylus_up: done = push_stylus(false, c.a, c.b); break;
        case Op::shot: write_shot(c.file); break;
        case Op::dump: write_dump(c.file.c_str()); break;
        case Op::scale: request_scale(static_cast<int>(c.a)); break;
        case Op::quit: done = push_quit(); break;
        }
        if (!done) return;
        ++script_pos;
        if (c.op == Op::wait && c.a > 0) return;
    }
}
