// The tiers of the source: every #include "..." of the game's folders checked
// against docs/tiers.txt, no process ended below the top tier, and the
// checker itself on small trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/video_fixture.h"

namespace {

namespace fs = std::filesystem;

// Only these folders are walked, so files under tests/ are not checked themselves, but a game file
// that includes one is reported.
const char *const game_folders[] = {"app", "gfx", "res", "game", "screens", "platform"};

// One exception to the tier order. `from` is a folder ending in a slash or a module without
// extension, while `to` must equal the include path exactly. check_tree sets `used` when the line
// excuses an include, and reports the lines still unset at the end.
struct Allow {
    int line;
    std::string from, to;
    bool used = false;
};

// The table in parsed form. A tier is known by its index in `tiers`, and a file may include its
// own index or lower ones.
struct Table {
    std::vector<std::string> tiers;                 // bottom first
    std::map<std::string, size_t> module_tier;      // "app/input" -> index
    std::map<std::string, size_t> folder_tier;      // "app/" -> index
    std::vector<Allow> allows;
    std::vector<std::string> no_sdl;                // folders or modules that include no SDL header
    std::vector<std::string> faults;                // lines of the table that cannot be read
};

// The first word of a line decides how the rest is read. A bad line becomes a fault and reading
// goes on, so one run reports them all. Blank and comment lines are skipped but still counted,
// which keeps the reported numbers equal to those in the text.
Table read_table(const std::string &text, const std::string &name) {
    Table t;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "tier") {
            std::string tier_name, path;
            words >> tier_name;
            bool any = false;
            while (words >> path) {
                any = true;
                // The closing slash tells a folder from a module. The tier's name is pushed only
                // after this loop, so tiers.size() is already the index this tier will get.
                if (path.back() == '/')
                    t.folder_tier[path] = t.tiers.size();
                else
                    t.module_tier[path] = t.tiers.size();
            }
            if (tier_name.empty() || !any) t.faults.push_back(name + ":" + std::to_string(number) + ": a tier needs a name and paths");
            // A faulty tier line is pushed too, because the maps may already hold its index.
            t.tiers.push_back(tier_name);
        } else if (word == "no-sdl") {
            std::string path;
            while (words >> path) t.no_sdl.push_back(path);
            if (t.no_sdl.empty()) t.faults.push_back(name + ":" + std::to_string(number) + ": no-sdl needs paths");
        } else if (word == "allow") {
            Allow a;
            a.line = number;
            std::string dashes;
            // The reason after the dashes must have at least one word, but its text is not kept.
            if (!(words >> a.from >> a.to >> dashes) || dashes != "--" || !(words >> word)) {
                t.faults.push_back(name + ":" + std::to_string(number) + ": allow needs FROM TO -- WHY");
                continue;
            }
            t.allows.push_back(a);
        } else {
            t.faults.push_back(name + ":" + std::to_string(number) + ": unknown word \"" + word + "\"");
        }
    }
    return t;
}

// The tier of a path such as "gfx/video.cpp" or "app/input.h"; -1 for none.
int tier_of(const Table &t, const std::string &path) {
    // Without its extension a header and its source share one module entry. That entry is looked
    // up before the folder: in the small table below, app/input.h gets tier 0 from "app/input",
    // while app/loop.h falls back to "app/" and gets tier 3.
    const std::string module = path.substr(0, path.rfind('.'));
    auto m = t.module_tier.find(module);
    if (m != t.module_tier.end()) return static_cast<int>(m->second);
    // Only the first folder of the path counts. A path with no slash gives an empty key here,
    // because npos + 1 wraps to 0.
    auto f = t.folder_tier.find(path.substr(0, path.find('/') + 1));
    if (f != t.folder_tier.end()) return static_cast<int>(f->second);
    return -1;
}

bool covers(const std::string &from, const std::string &path) {
    if (from.back() == '/') return path.compare(0, from.size(), from) == 0;
    return path.substr(0, path.rfind('.')) == from;
}

// Every fault of the tree under root against the table, as "file:line: what":
// includes up the tiers that no allow line covers, calls that end the process
// below the top tier (the last tier listed), SDL headers where the table refuses
// them, and allow lines that cover nothing.
std::vector<std::string> check_tree(const std::string &root, const std::string &table_text,
                                    const std::string &table_name) {
    // The copy stays mutable because the `used` marks are set during the walk. Faults of the table
    // itself come first in the result.
    Table t = read_table(table_text, table_name);
    std::vector<std::string> faults = t.faults;
    // Only quoted includes count for the tiers, so system headers in angle brackets pass. Spaces
    // around the # are accepted.
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    // The word boundary lets std::exit( match but not update_exit(, since an underscore is a word
    // character.
    const std::regex ends_process(R"re(\b(exit|_exit|_Exit|quick_exit|abort)\s*\()re");
    const std::regex sdl_include(R"re(^\s*#\s*include\s*[<"](SDL[^>"]*)[>"])re");
    const int top = static_cast<int>(t.tiers.size()) - 1;
    std::vector<std::string> files;
    for (const char *folder : game_folders) {
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting makes the fault list repeatable, which the
    // exact comparisons in the tests need.
    std::sort(files.begin(), files.end());
    for (const std::string &file : files) {
        const int own = tier_of(t, file);
        // Without a tier of its own the file has nothing to be compared with, so its lines are not
        // read.
        if (own < 0) {
            faults.push_back(file + ": belongs to no tier of " + table_name);
            continue;
        }
        std::string no_sdl;
        // Keeps the entry that matched, for the message; an empty string means SDL headers are
        // allowed in this file.
        for (const std::string &path : t.no_sdl)
            if (covers(path, file)) no_sdl = path;
        std::ifstream in(fs::path(root) / file);
        std::string line;
        std::smatch m;
        for (int number = 1; std::getline(in, line); number++) {
            // Cutting at the slashes keeps a comment that mentions exit() from being reported. The
            // include patterns can use the whole line, because they need the # to come first.
            const std::string code = line.substr(0, line.find("//"));
            if (!no_sdl.empty() && std::regex_search(line, m, sdl_include))
                faults.push_back(file + ":" + std::to_string(number) + ": includes " + m[1].str() + ", and " +
                                 no_sdl + " includes no SDL header (" + table_name + ")");
            if (own < top && std::regex_search(code, m, ends_process))
                faults.push_back(file + ":" + std::to_string(number) + ": calls " + m[1].str() +
                                 " below the top tier; only main ends the process");
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = m[1];
            const std::string where = file + ":" + std::to_string(number) + ": includes " + target;
            // The target is judged by its path as written, and the file need not exist. A bare
            // name such as "sprite.h" has no folder and therefore belongs to no tier unless listed
            // as a module.
            const int theirs = tier_of(t, target);
            if (theirs < 0) {
                faults.push_back(where + ", which belongs to no tier of " + table_name);
                continue;
            }
            if (theirs <= own) continue;
            bool allowed = false;
            // There is no early break, so each allow line that covers this include is marked as
            // used. Includes of the same or a lower tier never get here, so an allow line for one
            // of those is reported as covering nothing.
            for (Allow &a : t.allows) {
                if (covers(a.from, file) && a.to == target) allowed = a.used = true;
            }
            if (allowed) continue;
            std::string below;
            // Lists the tiers from the bottom up to the file's own: for own = 1 in the small table
            // this is "app-bottom, gfx".
            for (int i = 0; i <= own; i++) below += (i ? ", " : "") + t.tiers[i];
            faults.push_back(where + " (tier " + t.tiers[theirs] + ") from tier " + t.tiers[own] +
                             ", which may include only " + below + ", and no allow line of " + table_name +
                             " covers it");
        }
    }
    // This must wait until every file is read, since any of them could still use an allow line.
    for (const Allow &a : t.allows) {
        if (!a.used)
            faults.push_back(table_name + ":" + std::to_string(a.line) + ": allow " + a.from + " " + a.to +
                             " covers no include up the tiers");
    }
    return faults;
}

// One line per fault, so that two lists compare as single texts and a failure shows them in full;
// an empty list gives an empty string.
std::string joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &l : lines) all += l + "\n";
    return all;
}

TEST(Tiers, TheGameFollowsTheTable) {
    const std::string root = ORCHARDIA_SOURCE_DIR;
    const std::string table = read_file(root + "/docs/tiers.txt");
    // With an empty table each file would be reported as having no tier, which would hide the real
    // cause.
    ASSERT_FALSE(table.empty()) << "docs/tiers.txt";
    const std::vector<std::string> faults = check_tree(root, table, "docs/tiers.txt");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The checker on a small tree: each case adds one file to a clean tree.
TEST(Tiers, TheCheckNamesTheFileTheLineAndTheRule) {
    const std::string table =
        "# a comment\n"
        "tier app-bottom app/input\n"
        "tier gfx gfx/\n"
        "tier res res/\n"
        "tier app-top app/\n"
        "allow gfx/video res/audio.h -- the video start opens the sound device\n"
        "no-sdl res/\n";
    // gfx/video.cpp includes upwards, from tier 1 to 2, and so uses up the allow line; without
    // that include every case would also report the line as unused. The included gfx/video.h is
    // not written, as only its path matters.
    const std::map<std::string, std::string> clean = {
        {"app/input.h", "#pragma once\n"},
        {"app/input.cpp", "#include \"app/input.h\"\n#include <cstring>\n"},
        {"app/loop.h", "#pragma once\n"},
        {"app/loop.cpp", "#include \"app/loop.h\"\n#include \"res/audio.h\"\n#include \"app/input.h\"\n"},
        {"gfx/video.cpp", "#include \"app/input.h\"\n#include \"res/audio.h\"\n"},
        {"res/audio.h", "#include \"gfx/video.h\"\n"},
    };
    // An empty `file` leaves the clean tree as it is; a name already in the tree replaces that
    // file's text.
    struct Case {
        const char *what;
        std::string file, text;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"a clean tree", "", "", {}},
        {"up the tiers without an allow line", "gfx/sprite.cpp", "// sprites\n  #  include \"res/pack.h\"\n",
         {"gfx/sprite.cpp:2: includes res/pack.h (tier res) from tier gfx, which may include only app-bottom, gfx, "
          "and no allow line of t.txt covers it"}},
        {"an app/ module the bottom tier does not list is top tier", "app/frame.cpp", "#include \"app/loop.h\"\n",
         {}},
        {"the top tier from below", "app/input.cpp", "#include \"app/input.h\"\n\n#include \"app/loop.h\"\n",
         {"app/input.cpp:3: includes app/loop.h (tier app-top) from tier app-bottom, which may include only "
          "app-bottom, and no allow line of t.txt covers it"}},
        {"a folder no tier holds", "gfx/fade.cpp", "#include \"tests/helper.h\"\n",
         {"gfx/fade.cpp:1: includes tests/helper.h, which belongs to no tier of t.txt"}},
        {"ending the process below the top tier", "res/pack.cpp",
         "void f() {\n    update_exit();  // exit() is for main\n    if (!p) std::exit(2);\n}\n",
         {"res/pack.cpp:3: calls exit below the top tier; only main ends the process"}},
        {"the top tier may end the process", "app/loop.cpp", "void f() { std::abort(); }\n", {}},
        {"an SDL header where the table refuses it", "res/pack.cpp",
         "#include \"res/pack.h\"\n\n#include <SDL.h>\n#include <cstdio>\n  #  include <SDL_image.h>\n",
         {"res/pack.cpp:3: includes SDL.h, and res/ includes no SDL header (t.txt)",
          "res/pack.cpp:5: includes SDL_image.h, and res/ includes no SDL header (t.txt)"}},
        {"an SDL header elsewhere", "gfx/blit.cpp", "#include <SDL.h>\n", {}},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so that no file of an earlier case is checked again.
        ScratchDir dir;
        std::map<std::string, std::string> files = clean;
        if (!c.file.empty()) files[c.file] = c.text;
        for (const auto &f : files) {
            fs::create_directories(fs::path(dir.path()) / fs::path(f.first).parent_path());
            dir.write(f.first, f.second);
        }
        EXPECT_EQ(joined(check_tree(dir.path(), table, "t.txt")), joined(c.faults)) << c.what;
    }

    // An allow line that covers nothing any more is reported, as is a line the table cannot read.
    ScratchDir dir;
    fs::create_directories(fs::path(dir.path()) / "gfx");
    dir.write("gfx/video.cpp", "#include \"gfx/video.h\"\n");
    EXPECT_EQ(joined(check_tree(dir.path(), table + "alow gfx/ res/\n", "t.txt")),
              "t.txt:8: unknown word \"alow\"\n"
              "t.txt:6: allow gfx/video res/audio.h covers no include up the tiers\n");
}

}  // namespace
