/*
 * Turns a replay into text and back, checks that it belongs to this game, and keeps the files of
 * the last game and of the high-score entries. The text is a header with one field to a line in a
 * fixed order, then the input, with "wait" lines for the frames between events. Reading runs from
 * read_replay through parse_replay to parse_header and parse_body, which share one Reader and its
 * position; replay_text has to write the same order. replay_fits is a separate step that reading
 * does not include. A one-slot request also hands a path from ask_for_replay to
 * take_replay_request.
 */
#include "app/replay_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/settings.h"
#include "platform/error_output.h"
#include "platform/files.h"

#ifndef ORCHARDIA_VERSION
// Goes into the "game" line, where parse_header accepts 1 to 40 characters; a build's own version
// has to keep to that, or the replays it writes cannot be read back.
#define ORCHARDIA_VERSION "unknown"
#endif

namespace {
const char magic[] = "orchardia replay";
const uint64_t most_frames = 100000000;  // over six weeks of play

// Accepts text only if all of it is a decimal number from lo to hi, and leaves *out alone
// otherwise. The callers' limits also keep their later casts to narrower types in range.
bool number(const std::string &text, long long lo, long long hi, long long *out) {
    if (text.empty() || text.size() > 20) return false;
    char *end;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops the conversion at the x, so *end is not the terminator and the word is refused.
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Splits a line at single spaces into words.
std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A position in the file's lines, shared by the header's and the body's parsers. `at` is the
// zero-based index of the next line to read, and messages print it plus one.
struct Reader {
    std::vector<std::string> lines;
    size_t at = 0;
    std::string error;

    bool fail(const std::string &why) {
        // Only the first failure is kept: when field() finds the file ended, the caller's broader
        // message after it changes nothing. The false return lets callers fail and return in one
        // statement.
        if (error.empty()) error = "line " + std::to_string(at + 1) + ": " + why;
        return false;
    }
    // The next line, which must start with `key` and a space; the rest goes to *rest.
    bool field(const char *key, std::string *rest) {
        if (at >= lines.size()) return fail(std::string("the file ends before \"") + key + "\"");
        const std::string &l = lines[at];
        const std::string k = std::string(key) + " ";
        // The key alone is also accepted, with an empty rest: "keys" is written so when no key is
        // held, and "input:" has no value.
        if (l.compare(0, k.size(), k) != 0 && l != key) return fail(std::string("\"") + key + "\" expected");
        *rest = l.size() > k.size() ? l.substr(k.size()) : "";
        at++;
        return true;
    }
    // Reads exactly as many numbers as there are targets, all within the same limits. Targets
    // before a bad number are already written by then, so after a failure the caller must not use
    // them.
    bool integers(const char *key, std::vector<long long *> into, long long lo, long long hi) {
        std::string rest;
        if (!field(key, &rest)) return false;
        const std::vector<std::string> w = words_of(rest);
        if (w.size() != into.size()) {
            // field() has moved past the line; stepping back makes the message name it. For the
            // file's third line `at` is 3 here, becomes 2, and is printed as 3.
            at--;
            return fail(std::string("\"") + key + "\" needs " + std::to_string(into.size()) + " numbers");
        }
        for (size_t i = 0; i < w.size(); i++)
            if (!number(w[i], lo, hi, into[i])) {
                at--;
                return fail(std::string("\"") + key + "\" has a bad number: " + w[i].substr(0, 20));
            }
        return true;
    }
    bool integer(const char *key, long long lo, long long hi, long long *out) { return integers(key, {out}, lo, hi); }
    bool word(const char *key, std::initializer_list<const char *> allowed, std::string *out) {
        if (!field(key, out)) return false;
        for (const char *a : allowed)
            if (*out == a) return true;
        at--;
        return fail(std::string("\"") + key + "\" has an unknown value");
    }
};

// Takes the fields strictly in the order replay_text writes them and leaves the reader on the
// first line of input. The limits on each field are the file's rules, so a wider range in the game
// needs a wider one here.
bool parse_header(Reader &rd, Replay *r) {
    std::string rest;
    long long v, w;
    // The array's size includes the terminating zero, which the line does not hold, hence the
    // minus one.
    if (rd.lines.empty() || rd.lines[0].compare(0, sizeof magic - 1, magic) != 0) {
        rd.error = "not a replay (its first line is not \"orchardia replay N\")";
        return false;
    }
    if (!rd.integer(magic, 0, 1000000, &v)) {
        rd.error = "not a replay (its first line is not \"orchardia replay N\")";
        return false;
    }
    // Checked before any other field, so that a file of another format is reported as such and not
    // as a missing or bad field.
    if (v != replay_format) {
        rd.error = "a replay of format " + std::to_string(v) + "; this game reads format " +
                   std::to_string(replay_format);
        return false;
    }
    if (!rd.field("game", &r->game_version) || r->game_version.empty() || r->game_version.size() > 40)
        return rd.fail("\"game\" needs the game's version");
    if (!rd.field("levels", &r->levels_hash) || r->levels_hash.size() != 16 ||
        r->levels_hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return rd.fail("\"levels\" needs 16 hexadecimal digits");
    if (!rd.integers("seed", {&v, &w}, 0, 4294967295LL)) return false;
    r->seed = static_cast<unsigned>(v);
    r->draws = static_cast<uint64_t>(w);
    if (!rd.integer("scale", 1, 4, &v)) return false;
    r->scale = static_cast<int>(v);
    std::string start;
    if (!rd.word("start", {"new", "continue"}, &start)) return false;
    r->continued = start == "continue";
    if (!rd.integer("cursor", 0, 200, &v)) return false;
    r->cursor = static_cast<int>(v);
    if (!rd.word("skill", {"easy", "medium", "hard", "other"}, &r->skill)) return false;
    // "other" is valid only for a continued game.
    if (!r->continued && r->skill == "other") return rd.fail("a new game has a skill");
    if (!rd.integer("unlocked", 0, 5, &v)) return false;
    r->unlocked = static_cast<int>(v);
    if (!rd.integer("early_turns", 0, 1, &v)) return false;
    r->early_turns = v == 1;
    long long in[8];
    if (!rd.integers("input", {&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], &in[7]}, -100000, 100000))
        return false;
    // The shared limits allow negatives, which the coordinates and key times may use; the hold-off
    // may not be negative, and the stylus is 0 or 1.
    if (in[0] < 0 || in[1] < 0 || in[1] > 1) {
        rd.at--;
        return rd.fail("\"input\" has a bad hold-off or stylus");
    }
    r->hold_off = static_cast<int>(in[0]);
    r->stylus_down = static_cast<int>(in[1]);
    r->press_x = static_cast<int>(in[2]);
    r->press_y = static_cast<int>(in[3]);
    r->click_x = static_cast<int>(in[4]);
    r->click_y = static_cast<int>(in[5]);
    r->last_key_down = static_cast<int>(in[6]);
    r->last_key_up = static_cast<int>(in[7]);
    if (!rd.field("keys", &rest)) return false;
    for (const std::string &k : words_of(rest)) {
        if (!number(k, 0, 999, &v)) {
            rd.at--;
            return rd.fail("\"keys\" needs key codes from 0 to 999");
        }
        r->keys_held.push_back(static_cast<int>(v));
    }
    // The save line exists only for a continued game, as in replay_text; a new game's file goes
    // straight on to "name".
    if (r->continued) {
        if (!rd.field("save", &r->save) || r->save.empty() || r->save.size() > 64 * 1024)
            return rd.fail("a continued game needs its save");
    }
    if (!rd.field("name", &r->name) || r->name.size() > 40) return rd.fail("\"name\" is too long");
    for (char c : r->name)
        if (c < 32 || c > 126) return rd.fail("\"name\" holds a character that is not printable");
    if (!rd.field("date", &r->date) || r->date.size() > 10) return rd.fail("\"date\" needs YYYY-MM-DD");
    if (!rd.word("end", {"gameover", "the_end", "quit", "closed"}, &r->end)) return false;
    if (!rd.integer("score", 0, 2000000000, &v)) return false;
    r->score = static_cast<int>(v);
    if (!rd.integer("level", 1, 60, &v)) return false;
    r->level = static_cast<int>(v);
    if (!rd.integer("frames", 0, static_cast<long long>(most_frames), &v)) return false;
    r->frames = static_cast<uint64_t>(v);
    if (!rd.field("input:", &rest) || !rest.empty()) return rd.fail("\"input:\" expected before the game's input");
    return true;
}

// Adds up the waits to give each event its absolute frame; events with no wait between them share
// one. With "wait 3", a key, "wait 4", a key, the events get frames 3 and 7.
bool parse_body(Reader &rd, Replay *r) {
    uint64_t frame = 0;
    for (; rd.at < rd.lines.size(); rd.at++) {
        const std::vector<std::string> w = words_of(rd.lines[rd.at]);
        if (w.empty()) continue;
        long long a = 0, b = 0;
        ReplayEvent e;
        if (w[0] == "wait" && w.size() == 2 && number(w[1], 1, static_cast<long long>(most_frames), &a)) {
            frame += static_cast<uint64_t>(a);
            // Tested after each wait, so the sum stays far below overflow: both the total so far
            // and one wait are at most most_frames.
            if (frame > r->frames) return rd.fail("input past the end of the game");
            continue;
        }
        if (w[0] == "key" && w.size() == 3 && (w[1] == "down" || w[1] == "up") && number(w[2], 0, 999, &a)) {
            e.op = w[1] == "down" ? ReplayOp::key_down : ReplayOp::key_up;
        } else if (w[0] == "stylus" && w.size() == 4 && (w[1] == "down" || w[1] == "up") &&
                   number(w[2], 0, 65535, &a) && number(w[3], 0, 65535, &b)) {
            e.op = w[1] == "down" ? ReplayOp::stylus_down : ReplayOp::stylus_up;
        } else if (w.size() == 1 && (w[0] == "frozen" || w[0] == "thawed")) {
            e.op = w[0] == "frozen" ? ReplayOp::frozen : ReplayOp::thawed;
        } else if (w[0] == "scale" && w.size() == 2 && number(w[1], 1, 4, &a)) {
            e.op = ReplayOp::scale;
        } else {
            return rd.fail("not a line of input: " + rd.lines[rd.at].substr(0, 40));
        }
        e.frame = frame;
        e.a = static_cast<int>(a);
        e.b = static_cast<int>(b);
        r->events.push_back(e);
    }
    // The waits must add up to the header's frame count exactly, which is why replay_text ends
    // with a wait for the frames after the last event.
    if (frame != r->frames)
        return rd.fail("the input ends at frame " + std::to_string(frame) + ", the game at frame " +
                       std::to_string(r->frames) + " (a truncated file)");
    return true;
}

// The 64-bit FNV-1a hash: XOR first, then multiply, wrapping around as unsigned arithmetic does.
// The unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
uint64_t fnv1a(const std::string &bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

// Writes without checking the values, so text fields must hold no line break and all must lie
// within parse_header's limits to be read back.
std::string replay_text(const Replay &r) {
    std::ostringstream o;
    o << magic << " " << replay_format << "\n";
    o << "game " << r.game_version << "\n";
    o << "levels " << r.levels_hash << "\n";
    o << "seed " << r.seed << " " << r.draws << "\n";
    o << "scale " << r.scale << "\n";
    o << "start " << (r.continued ? "continue" : "new") << "\n";
    o << "cursor " << r.cursor << "\n";
    o << "skill " << r.skill << "\n";
    o << "unlocked " << r.unlocked << "\n";
    o << "early_turns " << (r.early_turns ? 1 : 0) << "\n";
    o << "input " << r.hold_off << " " << r.stylus_down << " " << r.press_x << " " << r.press_y << " " << r.click_x
      << " " << r.click_y << " " << r.last_key_down << " " << r.last_key_up << "\n";
    o << "keys";
    for (int k : r.keys_held) o << " " << k;
    o << "\n";
    if (r.continued) o << "save " << r.save << "\n";
    o << "name " << r.name << "\n";
    o << "date " << r.date << "\n";
    o << "end " << r.end << "\n";
    o << "score " << r.score << "\n";
    o << "level " << r.level << "\n";
    o << "frames " << r.frames << "\n";
    o << "input:\n";
    uint64_t frame = 0;
    // Events must be in frame order, since a wait can only go forward. With events at 3, 3 and 7
    // and 10 frames in all, the waits are 3, 4 and, after the loop, 3.
    for (const ReplayEvent &e : r.events) {
        if (e.frame > frame) o << "wait " << e.frame - frame << "\n";
        frame = e.frame;
        switch (e.op) {
        case ReplayOp::key_down: o << "key down " << e.a << "\n"; break;
        case ReplayOp::key_up: o << "key up " << e.a << "\n"; break;
        case ReplayOp::stylus_down: o << "stylus down " << e.a << " " << e.b << "\n"; break;
        case ReplayOp::stylus_up: o << "stylus up " << e.a << " " << e.b << "\n"; break;
        case ReplayOp::frozen: o << "frozen\n"; break;
        case ReplayOp::thawed: o << "thawed\n"; break;
        case ReplayOp::scale: o << "scale " << e.a << "\n"; break;
        }
    }
    if (r.frames > frame) o << "wait " << r.frames - frame << "\n";
    return o.str();
}

bool parse_replay(const std::string &text, Replay *out, std::string *error) {
    Reader rd;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Files with Windows line ends are read too; a carriage return left on would spoil the
        // last word of a line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rd.lines.push_back(line);
    }
    // Parsed into a local replay and moved out only when both parts succeed, so a failure leaves
    // *out as it was.
    Replay r;
    if (!parse_header(rd, &r) || !parse_body(rd, &r)) {
        *error = rd.error;
        return false;
    }
    *out = std::move(r);
    return true;
}

bool read_replay(const std::string &path, Replay *out, std::string *error) {
    std::string text, why;
    if (!read_file(path, replay_size_limit, &text, &why)) {
        *error = "cannot be read: " + why;
        return false;
    }
    return parse_replay(text, out, error);
}

std::string game_version() { return ORCHARDIA_VERSION; }

std::string levels_hash() {
    std::string bytes, why;
    // A file that cannot be read is hashed as if empty, so the caller gets 16 digits in either
    // case.
    if (!read_file(media_dir + "data.lvl", 16 * 1024 * 1024, &bytes, &why)) bytes.clear();
    // Sixteen digits and the terminator; the zero padding and lower case are what parse_header
    // demands of the "levels" line.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
    return text;
}

bool replay_fits(const Replay &r, std::string *error) {
    if (r.game_version != game_version()) {
        *error = "recorded with orchardia " + r.game_version + ", this is " + game_version();
        return false;
    }
    if (r.levels_hash != levels_hash()) {
        *error = "recorded with another data.lvl";
        return false;
    }
    return true;
}

// File names are appended directly, so both folders must end with a separator.
std::string replay_folder() { return save_dir.empty() ? media_dir : save_dir; }
std::string last_replay_path() { return replay_folder() + "last.replay"; }
// Places count from zero in the code and from one in the names: index 0 is score1.replay.
std::string table_replay_path(int index) { return replay_folder() + "score" + std::to_string(index + 1) + ".replay"; }

bool write_replay(const std::string &path, const Replay &r, std::string *why) {
    if (!save_dir.empty() && !make_private_folders(save_dir, why)) return false;
    return replace_file(path, replay_text(r), why);
}

namespace {
// An empty path means that nothing is requested; the demo flag counts only beside a path.
std::string requested;
bool requested_demo = false;
}  // namespace

// A second request before the first is taken replaces it.
void ask_for_replay(const std::string &path, bool demo) {
    requested = path;
    requested_demo = demo;
}

// Clears the request, so each is handed out once; with none waiting, *path and *demo stay
// untouched.
bool take_replay_request(std::string *path, bool *demo) {
    if (requested.empty()) return false;
    *path = requested;
    *demo = requested_demo;
    requested.clear();
    return true;
}

// Score and name must both match the entry, so a file left from another game is not offered as
// this one's. An empty result means the entry has no replay to play.
std::string replay_of_entry(int index, int score, const std::string &name) {
    Replay r;
    std::string error;
    const std::string path = table_replay_path(index);
    if (!read_replay(path, &r, &error) || r.score != score || r.name != name) return "";
    return path;
}

// Makes room at `index` for the last game's replay, in step with an entry put into the table
// there; `size` is the number of entries the table then has.
void keep_replay_of_entry(int index, int size, const std::string &name) {
    const int places = 10;
    if (index < 0 || index >= places) return;
    Replay last;
    std::string error;
    const bool have = read_replay(last_replay_path(), &last, &error);
    // The entries below move down a place: so do their replays, the last first.
    std::remove(table_replay_path(places - 1).c_str());
    // Going from the end, each target's file has already moved on. For index 7, score9 becomes
    // score10, then score8 becomes score9, and score8 is free.
    for (int i = places - 2; i >= index; i--)
        std::rename(table_replay_path(i).c_str(), table_replay_path(i + 1).c_str());
    // Places beyond the table's end keep no replay: with a size of 4, score5 to score10 are
    // removed.
    for (int i = size; i < places; i++) std::remove(table_replay_path(i).c_str());
    // Comes after the shifting, because the other entries have moved even when the last game left
    // no readable replay.
    if (!have) return;
    // replay_of_entry compares the name, so the copy must carry the one in the table.
    last.name = name;
    if (!write_replay(table_replay_path(index), last, &error))
        report("Couldn't keep the replay %s: %s\n", table_replay_path(index).c_str(), error.c_str());
    // The last game's file now names its player too.
    write_replay(last_replay_path(), last, &error);
}
