// The packages `cmake --build build --target package` makes, built once per
// test run into their own folder (the package_build test): the .deb in
// Debian's layout for games, its control fields and dependencies, lintian's
// verdict, the game unpacked from it into a scratch root and started from its
// desktop entry's command; the portable archive, one folder that runs in
// place; and what lets others carry them: the licence and the copyright file,
// the metainfo, the manual page true to --help, time stamps fixed for
// reproducible packages.
#include <SDL.h>
#include <SDL_image.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

namespace fs = std::filesystem;

const int s = ORCHARDIA_TEST_SCALE;
const std::string version = ORCHARDIA_VERSION;
const std::string app_id = ORCHARDIA_APP_ID;
const std::string packages = ORCHARDIA_PACKAGE_DIR;

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string &text) {
    size_t a = text.find_first_not_of(" \t\n"), b = text.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// Output of a program that must succeed.
std::string output_of(const std::vector<std::string> &command) {
    ProgramRun r = run_program(command);
    EXPECT_EQ(r.exit_code, 0) << command[0] << ": " << r.output;
    return r.output;
}

std::string deb_arch() { return trimmed(output_of({"dpkg", "--print-architecture"})); }
std::string deb_path() { return packages + "/orchardia_" + version + "_" + deb_arch() + ".deb"; }
std::string archive_name() {
    utsname u;
    uname(&u);
    return "orchardia-" + version + "-linux-" + u.machine;
}

// Every file below a folder, as paths relative to it, sorted; folders end in '/'.
std::vector<std::string> tree(const std::string &dir) {
    std::vector<std::string> paths;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
        paths.push_back(fs::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The media as the build made them, for the package to carry unchanged: all
// but what someone's play left in the build's folder (the continue save and
// its temporary files, the preferences, the high scores).
std::vector<std::string> built_media() {
    std::vector<std::string> paths = tree(ORCHARDIA_MEDIA);
    const auto players = [](const std::string &p) {
        for (const char *prefix : {"cont.tll", "preferences.txt", "scores.txt", "last.replay", "score"})
            if (p.compare(0, std::strlen(prefix), prefix) == 0) return true;
        return false;
    };
    paths.erase(std::remove_if(paths.begin(), paths.end(), players), paths.end());
    return paths;
}

void expect_media_as_built(const std::string &folder) {
    EXPECT_EQ(tree(folder), built_media()) << folder;
    for (const std::string &p : built_media()) {
        if (p.back() != '/') {
            EXPECT_TRUE(read_file(folder + "/" + p) == read_file(std::string(ORCHARDIA_MEDIA) + p)) << p;
        }
    }
}

// From the title to a level of a new game, some walking, a dump, then the
// window closed during the level, which saves it.
std::string play_script(const std::string &dump) {
    return script_to_menu() + press_keys({13, 13, 13}) + "wait 150\nkey down 38\nwait 40\nkey up 38\nwait 5\ndump " +
           dump + "\nquit\n";
}

// A script every user can read, in a folder every user can write.
struct Scripts {
    ScratchDir dir;
    Scripts() { chmod(dir.dir().c_str(), 0777); }
    std::string write(const std::string &name, const std::string &text) const {
        dir.write(name, text);
        chmod(dir.file(name).c_str(), 0644);
        return dir.file(name);
    }
};

// A home folder of its own, owned by the user the game runs as.
struct Home {
    ScratchDir dir;
    Home() {
        if (getuid() == 0) {
            EXPECT_TRUE(give_to_nobody(dir.dir()));
        }
    }
};

// The application icon's sizes, each in the hicolor theme.
const int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};
std::string icon_path(int size) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    return "./usr/share/icons/hicolor/" + dim + "/apps/" + app_id + ".png";
}

// The .deb unpacked with `dpkg-deb -x`.
struct Unpacked {
    ScratchDir root;
    Unpacked() { output_of({"dpkg-deb", "-x", deb_path(), root.dir()}); }
    std::string file(const std::string &path) const { return root.file(path); }
    std::string text(const std::string &path) const { return read_file(root.file(path)); }
    std::string gunzipped(const std::string &path) const { return output_of({"gzip", "-dc", root.file(path)}); }
};

// The text between the first `open` and the next `close` after it.
std::string between(const std::string &text, const std::string &open, const std::string &close, size_t from = 0) {
    size_t a = text.find(open, from);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}

// The changelog's latest entry: its version, its signature's name and
// address, and its date as dpkg-parsechangelog reads them.
struct ChangelogEntry {
    std::string version, maintainer, day;  // day: YYYY-MM-DD
    long long time = 0;
};
ChangelogEntry latest_entry(const std::string &changelog) {
    ChangelogEntry e;
    ScratchDir dir;
    dir.write("changelog", changelog);
    for (const std::string &line : lines_of(output_of({"dpkg-parsechangelog", "-l", dir.file("changelog")}))) {
        if (line.rfind("Version: ", 0) == 0) e.version = line.substr(9);
        if (line.rfind("Maintainer: ", 0) == 0) e.maintainer = line.substr(12);
        if (line.rfind("Timestamp: ", 0) == 0) e.time = std::atoll(line.substr(11).c_str());
    }
    e.day = trimmed(output_of({"date", "-u", "-d", "@" + std::to_string(e.time), "+%F"}));
    return e;
}

// `dpkg-deb -c`: path → "mode owner".
std::map<std::string, std::string> deb_contents() {
    std::map<std::string, std::string> entries;
    for (const std::string &line : lines_of(output_of({"dpkg-deb", "-c", deb_path()}))) {
        std::istringstream in(line);
        std::string mode, owner, size, date, time, path;
        in >> mode >> owner >> size >> date >> time >> path;
        entries[path] = mode + " " + owner;
    }
    return entries;
}

TEST(Deb, FileListInDebiansLayoutForGames) {
    const auto entries = deb_contents();
    ASSERT_FALSE(entries.empty());
    const std::string data = "./usr/share/games/orchardia/";
    std::map<std::string, std::string> expected = {
        {"./usr/games/orchardia", "-rwxr-xr-x"},
        {"./usr/share/applications/" + app_id + ".desktop", "-rw-r--r--"},
        {"./usr/share/metainfo/" + app_id + ".metainfo.xml", "-rw-r--r--"},
        {"./usr/share/man/man6/orchardia.6.gz", "-rw-r--r--"},
        {"./usr/share/doc/orchardia/copyright", "-rw-r--r--"},
        {"./usr/share/doc/orchardia/changelog.gz", "-rw-r--r--"},
        {"./usr/share/lintian/overrides/orchardia", "-rw-r--r--"},
    };
    for (int size : icon_sizes) expected[icon_path(size)] = "-rw-r--r--";
    for (const std::string &p : built_media()) expected[data + p] = p.back() == '/' ? "drwxr-xr-x" : "-rw-r--r--";
    // Every folder on the way to a file, and nothing else.
    for (auto [path, mode] : std::map<std::string, std::string>(expected))
        for (size_t at = path.find('/', 2); at != std::string::npos; at = path.find('/', at + 1))
            expected.emplace(path.substr(0, at + 1), "drwxr-xr-x");
    std::map<std::string, std::string> got;
    for (const auto &[path, mode_owner] : entries) {
        EXPECT_EQ(mode_owner.substr(11), "root/root") << path;
        got[path] = mode_owner.substr(0, 10);
    }
    expected.erase("./");
    got.erase("./");
    EXPECT_EQ(got, expected);
}

TEST(Deb, ControlFieldsAndDependenciesOfTheLinkedLibraries) {
    std::map<std::string, std::string> fields;
    std::string last;
    for (const std::string &line : lines_of(output_of({"dpkg-deb", "-f", deb_path()}))) {
        if (line.empty()) continue;
        if (line[0] == ' ') {
            fields[last] += "\n" + line;
            continue;
        }
        size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        last = line.substr(0, colon);
        fields[last] = trimmed(line.substr(colon + 1));
    }
    EXPECT_EQ(fields["Package"], "orchardia");
    EXPECT_EQ(fields["Version"], version);
    EXPECT_EQ(fields["Architecture"], deb_arch());
    EXPECT_EQ(fields["Section"], "games");
    EXPECT_EQ(fields["Priority"], "optional");
    EXPECT_NE(fields["Maintainer"].find('@'), std::string::npos) << fields["Maintainer"];
    // The maintainer signs the changelog; the homepage is the metainfo's.
    Unpacked deb;
    EXPECT_EQ(fields["Maintainer"], latest_entry(deb.gunzipped("usr/share/doc/orchardia/changelog.gz")).maintainer);
    const std::string homepage =
        between(deb.text("usr/share/metainfo/" + app_id + ".metainfo.xml"), "<url type=\"homepage\">", "</url>");
    EXPECT_EQ(fields["Homepage"], homepage);
    EXPECT_EQ(fields["Homepage"].rfind("https://", 0), 0u) << fields["Homepage"];
    EXPECT_GT(std::atol(fields["Installed-Size"].c_str()), 0);
    const std::vector<std::string> description = lines_of(fields["Description"]);
    ASSERT_GE(description.size(), 2u) << "a synopsis and a long description";
    for (const std::string &line : description) EXPECT_LE(line.size(), 80u) << line;

    // Depends: one versioned entry per package holding a library the
    // executable loads by name (dpkg-shlibdeps' result), and no other.
    std::map<std::string, std::string> depends;
    std::istringstream list(fields["Depends"]);
    for (std::string item; std::getline(list, item, ',');) {
        item = trimmed(item);
        size_t space = item.find(' ');
        depends[item.substr(0, space)] = space == std::string::npos ? "" : item.substr(space + 1);
    }
    ScratchDir root;
    output_of({"dpkg-deb", "-x", deb_path(), root.dir()});
    const std::string exe = root.file("usr/games/orchardia");
    std::map<std::string, std::string> resolved;  // soname → path
    for (const std::string &line : lines_of(output_of({"ldd", exe}))) {
        size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        resolved[trimmed(line.substr(0, arrow))] = line.substr(arrow + 4, line.find(" (") - arrow - 4);
    }
    std::set<std::string> owners;
    for (const std::string &line : lines_of(output_of({"readelf", "-d", exe}))) {
        size_t open = line.find("(NEEDED)");
        if (open == std::string::npos) continue;
        const std::string soname = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
        const std::string path = resolved[soname];
        ASSERT_FALSE(path.empty()) << soname;
        // Libraries are registered under /lib or /usr/lib, whichever they came in.
        const std::string other = path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path;
        ProgramRun who = run_program({"dpkg-query", "-S", path});
        if (who.exit_code != 0) who = run_program({"dpkg-query", "-S", other});
        ASSERT_EQ(who.exit_code, 0) << soname << " " << path << ": " << who.output;
        owners.insert(who.output.substr(0, who.output.find_first_of(":,")));
    }
    std::set<std::string> names;
    for (const auto &[name, constraint] : depends) {
        names.insert(name);
        EXPECT_EQ(constraint.rfind("(>= ", 0), 0u) << name << " " << constraint;
    }
    EXPECT_EQ(names, owners) << fields["Depends"];
}

// lintian, at every level down to the pedantic, finds nothing the package
// does not override; each override the package ships has its reason in a
// comment above it, is used (lintian reports an unused one), and is named in
// docs/packaging.md.
TEST(Deb, LintianFindsNothingButTheOverriddenTagsEachWithItsReason) {
    ProgramRun r = run_program(
        {"lintian", "--pedantic", "--display-info", "--show-overrides", "--tag-display-limit", "0", deb_path()});
    EXPECT_EQ(r.exit_code, 0) << "lintian (Debian package lintian): " << r.output;
    std::set<std::string> overridden;
    for (const std::string &line : lines_of(r.output)) {
        if (line.size() < 3 || line[1] != ':' || line[2] != ' ') continue;  // lintian's own remarks
        if (line[0] == 'N') continue;                                       // an override's reason
        ASSERT_EQ(line[0], 'O') << "not overridden: " << line;
        std::istringstream in(line.substr(3));
        std::string package, tag;
        in >> package >> tag;
        overridden.insert(tag);
    }
    Unpacked deb;
    const std::string docs = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/docs/packaging.md");
    ASSERT_FALSE(docs.empty());
    std::set<std::string> shipped;
    bool reason = false;
    for (const std::string &line : lines_of(deb.text("usr/share/lintian/overrides/orchardia"))) {
        if (line.rfind("# ", 0) == 0) {
            reason = true;
            continue;
        }
        ASSERT_EQ(line.rfind("orchardia: ", 0), 0u) << line;
        EXPECT_TRUE(reason) << "no reason above " << line;
        reason = false;
        std::istringstream in(line);
        std::string package, tag;
        in >> package >> tag;
        shipped.insert(tag);
        EXPECT_NE(docs.find("`" + tag + "`"), std::string::npos) << "not explained in docs/packaging.md: " << tag;
    }
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(overridden, shipped) << "every override is used";
}

// The payload is xz, the compression Debian's own packages use.
TEST(Deb, MembersInDebiansOrderWithTheDataCompressedWithXz) {
    EXPECT_EQ(lines_of(output_of({"ar", "t", deb_path()})),
              (std::vector<std::string>{"debian-binary", "control.tar.gz", "data.tar.xz"}));
}

// What a text names: options ("--x", in a usage line or a list) and script
// commands with their arguments ("key down CODE").
struct Interface {
    std::set<std::string> options, commands;
};

// --help: the usage line and the options' list; the script commands are the
// list after "--script FILE", up to the next option, "down|up" standing for
// both words.
Interface from_help(const std::string &help) {
    Interface got;
    std::istringstream words(help);
    for (std::string w; words >> w;) {
        if (w[0] == '[') w = w.substr(1);
        if (w.rfind("--", 0) == 0 && w.size() > 2)
            got.options.insert(w.substr(0, w.find_first_not_of("-abcdefghijklmnopqrstuvwxyz", 2)));
    }
    std::string list = between(help, "  --script FILE", "\n  --");
    list = list.substr(list.find(':') + 1);
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        std::vector<std::string> words_of;
        std::istringstream in(item);
        for (std::string w; in >> w;) words_of.push_back(w);
        if (words_of.empty()) continue;
        std::vector<std::string> forms = {""};
        for (const std::string &w : words_of) {
            std::vector<std::string> next;
            const size_t bar = w.find('|');
            for (const std::string &f : forms) {
                const std::string sep = f.empty() ? "" : " ";
                if (bar == std::string::npos) {
                    next.push_back(f + sep + w);
                } else {
                    next.push_back(f + sep + w.substr(0, bar));
                    next.push_back(f + sep + w.substr(bar + 1));
                }
            }
            forms = next;
        }
        got.commands.insert(forms.begin(), forms.end());
    }
    return got;
}

// The manual page: an entry of its own in OPTIONS for each option (".TP" then
// ".B \-\-x" or ".BI \-\-x ARG"), and the commands the --script entry names,
// each set in bold with its arguments in italics (".BI wait " N"",
// ".BI "key down" " CODE"", ".BR quit ;").
Interface from_page(const std::string &page) {
    Interface got;
    const std::vector<std::string> lines = lines_of(between(page, ".SH OPTIONS\n", "\n.SH "));
    const auto unquoted = [](std::string t) {
        t = trimmed(t);
        if (!t.empty() && t[0] == '"') t = t.substr(1, t.find('"', 1) - 1);
        return trimmed(t);
    };
    bool in_script = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (line == ".TP" && i + 1 < lines.size()) {
            const std::string &head = lines[i + 1];
            for (const char *mark : {".B \\-\\-", ".BI \\-\\-"}) {
                if (head.rfind(mark, 0) != 0) continue;
                const std::string rest = head.substr(std::strlen(mark));
                std::string name = rest.substr(0, rest.find_first_of(" \""));
                // A hyphen inside a name is written "\-" in the page.
                for (size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
                got.options.insert("--" + name);
                in_script = name == "script";
            }
            i++;
            continue;
        }
        if (!in_script) continue;
        if (line.rfind(".BI ", 0) == 0) {
            std::string rest = trimmed(line.substr(4));
            std::string name = rest[0] == '"' ? rest.substr(1, rest.find('"', 1) - 1) : rest.substr(0, rest.find(' '));
            std::string after = rest.substr(rest[0] == '"' ? name.size() + 2 : name.size());
            got.commands.insert(name + " " + unquoted(after));
        } else if (line.rfind(".BR ", 0) == 0) {
            got.commands.insert(unquoted(line.substr(4)).substr(0, line.substr(4).find(' ')));
        }
    }
    return got;
}

// The manual page and --help name the same options and script commands, and
// the game takes every command the page names; the page is dated from the
// changelog and names the version.
TEST(Deb, ManualPageAndHelpNameTheSameOptionsAndScriptCommands) {
    Unpacked deb;
    const std::string page = deb.gunzipped("usr/share/man/man6/orchardia.6.gz");
    ProgramRun help = run_program({deb.file("usr/games/orchardia"), "--help"});
    ASSERT_EQ(help.exit_code, 0) << help.output;
    const Interface h = from_help(help.output), p = from_page(page);
    EXPECT_GE(h.options.size(), 7u) << help.output;
    EXPECT_GE(h.commands.size(), 9u) << help.output;
    EXPECT_EQ(p.options, h.options);
    EXPECT_EQ(p.commands, h.commands);
    for (const char *section : {".SH OPTIONS", ".SH CONTROLS", ".SH FILES", ".SH EXIT STATUS"})
        EXPECT_NE(page.find(section), std::string::npos) << section;

    // Each command, its arguments filled in, in one script the game runs through.
    ScratchDir dir;
    std::string script;
    for (const std::string &c : p.commands) {
        if (c == "quit") continue;
        std::string line;
        std::istringstream words(c);
        for (std::string w; words >> w;) {
            const std::map<std::string, std::string> values = {
                {"N", "1"}, {"CODE", "40"}, {"NAME", "down"}, {"X", "5"}, {"Y", "5"},
                {"FILE", dir.file(c.substr(0, c.find(' ')))}};
            line += (line.empty() ? "" : " ") + (values.count(w) ? values.at(w) : w);
        }
        script += line + "\n";
    }
    ASSERT_TRUE(p.commands.count("quit"));
    dir.write("all.txt", script + "quit\n");
    ProgramRun r = run_program({deb.file("usr/games/orchardia"), "--fast", "--script", dir.file("all.txt")},
                               {{"HOME", dir.dir().c_str()}, {"XDG_DATA_HOME", nullptr}, {"XDG_CONFIG_HOME", nullptr}});
    EXPECT_EQ(r.exit_code, 0) << script << r.output;
    EXPECT_FALSE(read_file(dir.file("shot")).empty()) << r.output;
    EXPECT_FALSE(read_file(dir.file("dump")).empty()) << r.output;

    const ChangelogEntry entry = latest_entry(deb.gunzipped("usr/share/doc/orchardia/changelog.gz"));
    EXPECT_EQ(entry.version, version);
    EXPECT_EQ(page.substr(0, page.find('\n')),
              ".TH ORCHARDIA 6 \"" + entry.day + "\" \"Orchardia " + version + "\" \"Games\"");
}

// The package unpacked into a scratch root: the game started as its desktop
// entry starts it, with PATH leading to the root's /usr/games, takes the
// media of the root's data folder at every scale, plays, and saves in the
// user's data folder; the unpacked tree stays as it was.
TEST(Deb, UnpackedGameStartsFromItsDesktopEntrysCommand) {
    ScratchDir root;
    output_of({"dpkg-deb", "-x", deb_path(), root.dir()});
    chmod(root.dir().c_str(), 0755);
    const std::string data = root.file("usr/share/games/orchardia");
    expect_media_as_built(data);
    std::string exec;
    for (const std::string &line : lines_of(read_file(root.file("usr/share/applications/" + app_id + ".desktop"))))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    ASSERT_EQ(exec, "orchardia") << "the command, found on PATH";
    ASSERT_EQ(std::system(("chmod -R a-w '" + root.dir() + "/usr'").c_str()), 0);
    const std::vector<std::string> before = tree(root.dir());

    Scripts scripts;
    const std::string path = root.file("usr/games") + ":/usr/bin:/bin";
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE("scale " + std::to_string(n));
        Home home;
        const std::string dump = scripts.dir.file("scale" + std::to_string(n) + ".dump");
        const std::string script = scripts.write("scale.txt", "wait 2\ndump " + dump + "\nquit\n");
        ProgramRun r = run_program({exec, "--fast", "--scale", std::to_string(n), "--script", script},
                                   {{"PATH", path.c_str()}, {"HOME", home.dir.dir().c_str()}}, true);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("No pictures"), std::string::npos) << r.output;
        auto d = read_dump(dump);
        EXPECT_EQ(d["media_dir"], data + "/");
        EXPECT_EQ(d["scale"], std::to_string(n));
    }

    Home home;
    const std::string dump = scripts.dir.file("played.dump");
    ProgramRun r = run_program({exec, "--fast", "--seed", "5", "--script", scripts.write("play.txt", play_script(dump))},
                               {{"PATH", path.c_str()}, {"HOME", home.dir.dir().c_str()}, {"XDG_DATA_HOME", nullptr}},
                               true);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto played = read_dump(dump);
    EXPECT_EQ(played["StateName"], "gra");
    EXPECT_NE(played["level_steps"], "0") << "the player walked";
    // The level closed in play is saved, and its game kept as the last replay.
    EXPECT_EQ(tree(home.dir.dir()), (std::vector<std::string>{".local/", ".local/share/", ".local/share/orchardia/",
                                                               ".local/share/orchardia/cont.tll",
                                                               ".local/share/orchardia/last.replay"}));
    EXPECT_EQ(tree(root.dir()), before);
}

// The archive holds one folder, named like the archive, with the executable,
// the copyright file and media/ beside it; it runs where it is unpacked and
// keeps its save there.
TEST(Archive, UnpacksIntoOneFolderThatRunsInPlace) {
    const std::string name = archive_name();
    ScratchDir out;
    chmod(out.dir().c_str(), 0755);
    output_of({"tar", "-xzf", packages + "/" + name + ".tar.gz", "-C", out.dir()});
    ASSERT_EQ(tree(out.dir())[0], name + "/");
    std::vector<std::string> expected = {name + "/",       name + "/LICENSE",   name + "/README",
                                         name + "/copyright", name + "/media/", name + "/orchardia"};
    for (const std::string &p : built_media()) expected.push_back(name + "/media/" + p);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(out.dir()), expected);
    const std::string folder = out.file(name);
    expect_media_as_built(folder + "/media");
    EXPECT_EQ(access((folder + "/orchardia").c_str(), X_OK), 0);
    EXPECT_EQ(read_file(folder + "/LICENSE"), read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/LICENSE"));
    EXPECT_EQ(read_file(folder + "/copyright"), read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/dist/copyright"));

    const std::string dump = out.file("played.dump");
    write_file(out.file("play.txt"), play_script(dump));
    ProgramRun r = run_program({folder + "/orchardia", "--fast", "--seed", "5", "--script", out.file("play.txt")});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto played = read_dump(dump);
    EXPECT_EQ(played["media_dir"], folder + "/media/");
    EXPECT_EQ(played["StateName"], "gra");
    struct stat st;
    EXPECT_EQ(stat((folder + "/media/cont.tll").c_str(), &st), 0) << "the portable folder keeps its save";
}

// The archive's README says what it needs (every package the .deb depends
// on, so the two cannot drift apart, with the command that installs the
// libraries), how to start it and where it keeps the player's files.
TEST(Archive, ReadmeSaysWhatItNeedsHowToStartItAndWhereItKeepsFiles) {
    const std::string name = archive_name();
    ScratchDir out;
    output_of({"tar", "-xzf", packages + "/" + name + ".tar.gz", "-C", out.dir(), name + "/README"});
    const std::string readme = read_file(out.file(name + "/README"));
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(readme.find('@'), std::string::npos) << "a variable left unset: " << readme;
    const std::string depends = output_of({"dpkg-deb", "-f", deb_path(), "Depends"});
    std::istringstream list(depends);
    int count = 0;
    for (std::string item; std::getline(list, item, ',');) {
        const std::string package = trimmed(item).substr(0, trimmed(item).find(' '));
        EXPECT_NE(readme.find(package), std::string::npos) << package;
        count++;
    }
    EXPECT_GE(count, 3) << depends;
    EXPECT_NE(readme.find("sudo apt-get install libsdl1.2debian libsdl-image1.2 libopenmpt0\n"), std::string::npos);
    for (const std::string &start : {"tar -xzf " + name + ".tar.gz", "cd " + name, std::string("./orchardia")})
        EXPECT_NE(readme.find("    " + start + "\n"), std::string::npos) << start;
    for (const char *where : {"media/", "cont.tll", "scores.txt", "preferences.txt", "~/.local/share/orchardia/",
                              "~/.config/orchardia/", "$XDG_DATA_HOME", "$XDG_CONFIG_HOME"})
        EXPECT_NE(readme.find(where), std::string::npos) << where;
}

// One paragraph of a machine-readable copyright file: field → value, the
// continuation lines joined with '\n'.
using Paragraph = std::map<std::string, std::string>;
std::vector<Paragraph> paragraphs_of(const std::string &text) {
    std::vector<Paragraph> all(1);
    std::string last;
    for (const std::string &line : lines_of(text + "\n")) {
        if (trimmed(line).empty()) {
            if (!all.back().empty()) all.emplace_back();
            continue;
        }
        if (line[0] == ' ') {
            all.back()[last] += "\n" + line.substr(1);
            continue;
        }
        const size_t colon = line.find(':');
        EXPECT_NE(colon, std::string::npos) << line;
        last = line.substr(0, colon);
        all.back()[last] = trimmed(line.substr(colon + 1));
    }
    if (all.back().empty()) all.pop_back();
    return all;
}

// The copyright file is machine-readable and names the licence of every file
// the package installs: the last Files paragraph whose pattern matches a path
// decides. The game's code is under the GPL, its generated media under CC
// BY-SA, the bitmap fonts under the licence of the DejaVu fonts they come
// from, quoted from those font packages' own copyright files, and every
// licence named has its text.
TEST(Deb, CopyrightFileNamesTheLicenceOfEveryFileItInstalls) {
    Unpacked deb;
    const std::vector<Paragraph> paragraphs = paragraphs_of(deb.text("usr/share/doc/orchardia/copyright"));
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].at("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(paragraphs[0].count("Upstream-Name"), 1u);

    std::vector<std::pair<std::vector<std::string>, std::string>> files;  // patterns → licence
    std::map<std::string, std::string> texts;                             // licence → its text
    for (const Paragraph &p : paragraphs) {
        if (!p.count("License")) continue;
        const std::string licence = p.at("License"), first = licence.substr(0, licence.find('\n'));
        if (licence.find('\n') != std::string::npos) texts[first] = licence.substr(licence.find('\n') + 1);
        if (!p.count("Files")) continue;
        EXPECT_FALSE(p.count("Copyright") == 0 || p.at("Copyright").empty()) << p.at("Files");
        std::vector<std::string> patterns;
        std::istringstream in(p.at("Files"));
        for (std::string pattern; in >> pattern;) patterns.push_back(pattern);
        files.push_back({patterns, first});
    }
    for (const auto &[patterns, licence] : files) {
        std::istringstream names(licence);
        for (std::string name; names >> name;) {
            if (name == "and" || name == "or") continue;
            EXPECT_TRUE(texts.count(name) && texts[name].size() > 200) << "no text of the licence " << name;
        }
    }
    const auto licence_of = [&](const std::string &path) {
        std::string licence;
        for (const auto &[patterns, l] : files)
            for (const std::string &pattern : patterns)
                if (fnmatch(pattern.c_str(), path.c_str(), 0) == 0) licence = l;
        return licence;
    };
    const std::set<std::string> fonts = {"BahamasHeavy22.txt", "chalk14bold.txt", "MaszynaAEG28Bold.txt",
                                         "MaszynaAEG16Bold.txt", "BNJinx100.txt"};
    int media = 0;
    for (const auto &[entry, mode] : deb_contents()) {
        if (entry.back() == '/') continue;
        const std::string path = entry.substr(2), base = path.substr(path.rfind('/') + 1);
        std::string expected = "GPL-3+";
        if (path.rfind("usr/share/games/orchardia/", 0) == 0 && base != "config.tll") {
            expected = fonts.count(base) ? "bitstream-vera" : base == "gfx.pak" ? "CC-BY-SA-4.0 and bitstream-vera"
                                                                                : "CC-BY-SA-4.0";
            media++;
        }
        if (path.rfind("usr/share/icons/", 0) == 0) expected = "CC-BY-SA-4.0";
        if (path.rfind("usr/share/metainfo/", 0) == 0) expected = "CC0-1.0";  // as its metadata_license says
        EXPECT_EQ(licence_of(path), expected) << path;
    }
    EXPECT_GT(media, 20);
    EXPECT_NE(deb.text("usr/share/metainfo/" + app_id + ".metainfo.xml").find("<metadata_license>CC0-1.0<"),
              std::string::npos);

    // The fonts' copyright and licence as their packages have them; the
    // build reads both packages' fonts.
    for (const char *font_package : {"fonts-dejavu-core", "fonts-dejavu-extra"}) {
        SCOPED_TRACE(font_package);
        const std::vector<Paragraph> theirs =
            paragraphs_of(read_file(std::string("/usr/share/doc/") + font_package + "/copyright"));
        ASSERT_GE(theirs.size(), 2u);
        const Paragraph &fonts_paragraph = theirs[1];
        ASSERT_EQ(fonts_paragraph.at("Files"), "*");
        std::string theirs_text = fonts_paragraph.at("License");
        ASSERT_EQ(theirs_text.substr(0, theirs_text.find('\n')), "bitstream-vera");
        EXPECT_EQ(texts["bitstream-vera"], theirs_text.substr(theirs_text.find('\n') + 1));
        for (const Paragraph &p : paragraphs) {
            if (!p.count("Files") || p.at("Files").find("BNJinx100.txt") == std::string::npos) continue;
            for (const std::string &line : lines_of(fonts_paragraph.at("Copyright")))
                EXPECT_NE(p.at("Copyright").find(trimmed(line)), std::string::npos) << line;
        }
    }
    // The sources' LICENSE holds the GPL's whole text.
    const std::string licence = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/LICENSE");
    const std::string gpl = read_file("/usr/share/common-licenses/GPL-3");
    ASSERT_GT(gpl.size(), 30000u);
    ASSERT_GT(licence.size(), gpl.size());
    EXPECT_EQ(licence.substr(licence.size() - gpl.size()), gpl);
    EXPECT_NE(licence.find("https://creativecommons.org/licenses/by-sa/4.0/"), std::string::npos);
}

// The metainfo a software centre shows: the licence, the homepage, the
// README's screenshots below it (each a picture in docs/screens/ of the size
// it states), a content rating, and the releases of the changelog, newest
// first. appstreamcli's pedantic check finds nothing but the notes
// docs/packaging.md explains.
TEST(Deb, MetainfoHasReleasesScreenshotsRatingAndLicence) {
    Unpacked deb;
    const std::string path = deb.file("usr/share/metainfo/" + app_id + ".metainfo.xml");
    const std::string xml = read_file(path);
    EXPECT_EQ(between(xml, "<project_license>", "</project_license>"), "GPL-3.0-or-later AND CC-BY-SA-4.0");
    const std::string homepage = between(xml, "<url type=\"homepage\">", "</url>");
    ASSERT_FALSE(homepage.empty());
    EXPECT_EQ(homepage.back(), '/');
    const std::string readme = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/README.md");
    int shots = 0;
    for (size_t at = xml.find("<image"); at != std::string::npos; at = xml.find("<image", at + 1), shots++) {
        const std::string tag = xml.substr(at, xml.find('>', at) - at);
        const std::string url = between(xml, ">", "</image>", at);
        ASSERT_EQ(url.rfind(homepage + "screens/", 0), 0u) << url;
        const std::string name = url.substr(homepage.size() + 8);
        EXPECT_NE(readme.find("(docs/screens/" + name + ")"), std::string::npos) << "not the README's: " << name;
        const std::string picture = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/docs/screens/" + name);
        ASSERT_GT(picture.size(), 24u) << name;
        const auto be32 = [&](size_t i) {
            return std::to_string(uint32_t(uint8_t(picture[i])) << 24 | uint32_t(uint8_t(picture[i + 1])) << 16 |
                                  uint32_t(uint8_t(picture[i + 2])) << 8 | uint32_t(uint8_t(picture[i + 3])));
        };
        EXPECT_NE(tag.find("width=\"" + be32(16) + "\" height=\"" + be32(20) + "\""), std::string::npos) << tag;
    }
    EXPECT_GE(shots, 2);
    EXPECT_NE(xml.find("<screenshot type=\"default\">"), std::string::npos);
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    EXPECT_NE(between(xml, "<content_rating", "</content_rating>").find("<content_attribute id="), std::string::npos);

    const ChangelogEntry entry = latest_entry(deb.gunzipped("usr/share/doc/orchardia/changelog.gz"));
    const std::string release = between(xml, "<releases>", "</releases>");
    EXPECT_NE(release.find("<release version=\"" + entry.version + "\" date=\"" + entry.day + "\">"),
              std::string::npos)
        << release;
    EXPECT_EQ(entry.version, version);
    EXPECT_NE(release.find("<li>"), std::string::npos) << "the entry's items";

    ProgramRun r = run_program({"appstreamcli", "validate", "--pedantic", "--no-net", path});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string docs = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/docs/packaging.md");
    for (const std::string &line : lines_of(r.output)) {
        if (line.size() < 3 || line[1] != ':') continue;
        EXPECT_EQ(line[0], 'P') << "more than a pedantic note: " << line;
        std::istringstream in(line.substr(3));
        std::string where, tag;  // "P: ID:LINE: TAG ..."
        in >> where >> tag;
        EXPECT_NE(docs.find("`" + tag + "`"), std::string::npos) << "not explained in docs/packaging.md: " << line;
    }
}

// The application icon in every size menus, panels and software centres ask
// for, each a square PNG of its size. Those up to 48 pixels are drawn for
// their size, not scaled down: a sharp outline, one whole opaque dark pixel
// at the middle of each edge with the hedge's opaque green inside it (a
// scaled picture blurs its edge into half-transparent pixels).
TEST(Deb, IconInEverySizeOfTheHicolorTheme) {
    Unpacked deb;
    for (int size : icon_sizes) {
        SCOPED_TRACE("icon at " + std::to_string(size));
        if (size <= 48) {
            SDL_Surface *icon = IMG_Load(deb.file(icon_path(size).substr(2)).c_str());
            ASSERT_NE(icon, nullptr) << IMG_GetError();
            SDL_LockSurface(icon);
            const auto pixel = [&](int x, int y) {
                const Uint8 *p =
                    static_cast<const Uint8 *>(icon->pixels) + y * icon->pitch + x * icon->format->BytesPerPixel;
                Uint32 v = 0;
                std::memcpy(&v, p, icon->format->BytesPerPixel);
                SDL_Color c;
                Uint8 a;
                SDL_GetRGBA(v, icon->format, &c.r, &c.g, &c.b, &a);
                return std::vector<int>{c.r, c.g, c.b, a};
            };
            const int m = size / 2, e = size - 1;
            for (auto [edge, inside] : {std::pair{pixel(m, 0), pixel(m, 1)}, {pixel(m, e), pixel(m, e - 1)},
                                        {pixel(0, m), pixel(1, m)}, {pixel(e, m), pixel(e - 1, m)}}) {
                EXPECT_EQ(edge[3], 255) << "the outline";
                EXPECT_LT(edge[0] + edge[1] + edge[2], 200) << "dark";
                EXPECT_EQ(inside[3], 255) << "the hedge";
                EXPECT_GT(inside[1], inside[0] + 30) << "green";
                EXPECT_GT(inside[1], inside[2] + 30) << "green";
            }
            SDL_UnlockSurface(icon);
            SDL_FreeSurface(icon);
        }
        const std::string png = deb.text(icon_path(size).substr(2));
        ASSERT_GT(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        const auto be32 = [&](size_t i) {
            return int(uint32_t(uint8_t(png[i])) << 24 | uint32_t(uint8_t(png[i + 1])) << 16 |
                       uint32_t(uint8_t(png[i + 2])) << 8 | uint32_t(uint8_t(png[i + 3])));
        };
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
        EXPECT_EQ(png[25], 6) << size << ": RGB with alpha";
    }
}

// What keeps the packages reproducible (scripts/reproducible.sh builds them
// twice from two folders and compares them): every member of both packages
// and their headers carry SOURCE_DATE_EPOCH, by default the last commit's
// time in a git checkout, else the changelog's; the gzip header has no time;
// the unstripped executable names neither the source nor the build folder.
TEST(Reproducible, TimesAreTheCommitsAndNoFolderOfTheBuildIsInTheExecutable) {
    long long epoch = 0;
    ProgramRun git = run_program({"git", "-C", ORCHARDIA_SOURCE_DIR, "log", "-1", "--format=%ct"});
    if (const char *set = std::getenv("SOURCE_DATE_EPOCH"))
        epoch = std::atoll(set);
    else if (git.exit_code == 0)
        epoch = std::atoll(git.output.c_str());
    else
        epoch = latest_entry(read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/dist/changelog.in")).time;
    ASSERT_GT(epoch, 1700000000);
    const std::string stamp = trimmed(output_of({"date", "-u", "-d", "@" + std::to_string(epoch), "+%F %R"}));

    // ar's members, then the members of the data and of the archive.
    for (const std::string &line : lines_of(output_of({"ar", "tv", deb_path()}))) {
        std::istringstream in(line);
        std::string mode, owner, size, month, day, time, year;
        in >> mode >> owner >> size >> month >> day >> time >> year;
        const std::string when = month + " " + day + " " + year + " " + time + " UTC";
        EXPECT_EQ(trimmed(output_of({"date", "-u", "-d", when, "+%F %R"})), stamp) << line;
    }
    const std::string archive = packages + "/" + archive_name() + ".tar.gz";
    const std::string tgz = read_file(archive);
    ASSERT_GT(tgz.size(), 10u);
    EXPECT_EQ(tgz.substr(4, 4), std::string(4, '\0')) << "the gzip header's time";
    for (const std::vector<std::string> &list :
         {std::vector<std::string>{"sh", "-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -tv --utc", deb_path()},
          std::vector<std::string>{"tar", "-tzv", "--utc", "-f", archive}}) {
        const std::vector<std::string> members = lines_of(output_of(list));
        EXPECT_GT(members.size(), 20u);
        for (const std::string &line : members) EXPECT_NE(line.find(" " + stamp + " "), std::string::npos) << line;
    }

    const std::string exe = read_file(ORCHARDIA_EXE);
    ASSERT_FALSE(exe.empty());
    for (const std::string &folder : {std::string(ORCHARDIA_SOURCE_DIR), std::string(ORCHARDIA_BUILD_DIR)})
        EXPECT_EQ(exe.find(folder), std::string::npos) << folder;
}

}  // namespace
