// Runs the real executable from a temporary game folder with a script, and
// reads back the files it dumps.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

// A private copy of the game folder: the executable copied (it finds media/
// beside its real path) and every built media file linked, in folders of its
// own (the other scales' too), so a test may replace or remove single files
// or whole folders and keep its own save; what a player's runs left in the
// build's media (save, preferences, high scores) is left out. A game run as
// another user (run_program's `unprivileged`) may not reach the build tree
// through the links: it needs the media copied.
class TempGame {
public:
    enum class Media { linked, copied };
    explicit TempGame(Media media = Media::linked);
    ~TempGame();
    TempGame(const TempGame &) = delete;
    TempGame &operator=(const TempGame &) = delete;

    const std::string &dir() const { return dir_; }
    std::string media(const std::string &name) const { return dir_ + "/media/" + name; }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    // Replaces a media file with the given bytes, or removes a file or folder.
    void write_media(const std::string &name, const std::string &bytes) const;
    void remove_media(const std::string &name) const;
    // Writes a script file into the folder and returns its path.
    std::string script(const std::string &text) const;

    struct Result {
        int exit_code = -1;   // -1 when killed by a signal or timed out
        std::string out, err;
    };
    // Runs the game headless with the given arguments (SDL dummy drivers).
    Result run(const std::vector<std::string> &args, int timeout_seconds = 60) const;
    // The same in two halves, for copies of the game running side by side
    // in this folder: start returns the running game's process id, finish
    // waits for it. Each copy keeps its output under its own `name`.
    int start(const std::vector<std::string> &args, const std::string &name = "std") const;
    Result finish(int pid, const std::string &name = "std", int timeout_seconds = 60) const;

private:
    ScratchDir scratch_;
    std::string dir_;
};

// A state dump: name → value.
using Dump = std::map<std::string, std::string>;

// Reads a dump file.
Dump read_dump(const std::string &path);
// A dumped value as a number; -99999, which no dumped value is, when the
// dump does not hold the name.
int dump_number(const Dump &dump, const std::string &name);
// The script line that dumps the state into the game folder's file `name`.
inline std::string dump_to(const TempGame &game, const std::string &name) { return "dump " + game.path(name) + "\n"; }

// Runs the folder's game with the script, its picture headless and what
// reaches its audio device recorded in real time by SDL's disk driver into
// the file `raw`; killed after 60 s.
ProgramRun run_with_disk_audio(const TempGame &game, const std::string &script, const std::string &raw);
// Such a recording (16-bit stereo at 22050 Hz) cut into tenths of a second.
std::vector<std::vector<int16_t>> tenths_of_a_second(const std::string &raw);
