// The packages `cmake --build build --target package` makes, built once per
// test run into their own folder (the package_build test): the .deb in
// Debian's layout for games, its control fields and dependencies, lintian's
// verdict, the game unpacked from it into a scratch root and started from its
// desktop entry's command; and the portable archive, one folder that runs in
// place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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
        for (const char *prefix : {"cont.tll", "preferences.txt", "scores.txt"})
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
        {"./usr/share/icons/hicolor/256x256/apps/" + app_id + ".png", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/64x64/apps/" + app_id + ".png", "-rw-r--r--"},
        {"./usr/share/man/man6/orchardia.6.gz", "-rw-r--r--"},
        {"./usr/share/doc/orchardia/copyright", "-rw-r--r--"},
        {"./usr/share/doc/orchardia/changelog.gz", "-rw-r--r--"},
    };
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

// lintian finds no error, and every warning it gives is one docs/packaging.md
// lists and explains.
TEST(Deb, LintianFindsNoErrorAndOnlyTheWarningsTheDocsExplain) {
    ProgramRun r = run_program({"lintian", "--tag-display-limit", "0", deb_path()});
    const std::string docs = read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/docs/packaging.md");
    ASSERT_FALSE(docs.empty());
    for (const std::string &line : lines_of(r.output)) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        if (line.rfind("W: ", 0) != 0) continue;
        std::istringstream in(line.substr(3));
        std::string package, tag;
        in >> package >> tag;
        EXPECT_NE(docs.find("`" + tag + "`"), std::string::npos) << "not explained in docs/packaging.md: " << line;
    }
    EXPECT_EQ(r.exit_code, 0) << "lintian (Debian package lintian): " << r.output;
}

// The manual page documents every option the game's --help names.
TEST(Deb, ManualPageNamesEveryOption) {
    ScratchDir root;
    output_of({"dpkg-deb", "-x", deb_path(), root.dir()});
    const std::string page = output_of({"gzip", "-dc", root.file("usr/share/man/man6/orchardia.6.gz")});
    ProgramRun help = run_program({root.file("usr/games/orchardia"), "--help"});
    ASSERT_EQ(help.exit_code, 0) << help.output;
    std::set<std::string> options;
    std::istringstream words(help.output);
    for (std::string w; words >> w;) {
        if (w[0] == '[') w = w.substr(1);
        if (w.rfind("--", 0) == 0 && w.size() > 2)
            options.insert(w.substr(2, w.find_first_not_of("abcdefghijklmnopqrstuvwxyz", 2) - 2));
    }
    EXPECT_GE(options.size(), 7u) << help.output;
    for (const std::string &o : options)  // an entry of its own in OPTIONS
        EXPECT_TRUE(page.find("\n.TP\n.B \\-\\-" + o + "\n") != std::string::npos ||
                    page.find("\n.TP\n.BI \\-\\-" + o + " ") != std::string::npos)
            << "--" << o;
    for (const char *section : {".SH OPTIONS", ".SH CONTROLS", ".SH FILES", ".SH EXIT STATUS"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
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
    EXPECT_EQ(tree(home.dir.dir()), (std::vector<std::string>{".local/", ".local/share/", ".local/share/orchardia/",
                                                               ".local/share/orchardia/cont.tll"}));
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
    std::vector<std::string> expected = {name + "/", name + "/copyright", name + "/media/", name + "/orchardia"};
    for (const std::string &p : built_media()) expected.push_back(name + "/media/" + p);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(out.dir()), expected);
    const std::string folder = out.file(name);
    expect_media_as_built(folder + "/media");
    EXPECT_EQ(access((folder + "/orchardia").c_str(), X_OK), 0);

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

}  // namespace
