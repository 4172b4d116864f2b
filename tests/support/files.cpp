/*
 * Gives the tests whole-file reading and writing, word splitting, folder listings and a temporary
 * folder that lasts as long as its object. Folder paths end in a slash, so names are simply
 * appended. A failed write or setup is reported to the running test, while a failed read gives
 * empty text and cleanup errors are ignored.
 */
#include "tests/support/files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

std::string read_file(const std::string &path) {
    std::string bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

void write_file(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    EXPECT_TRUE(ok) << "cannot write " << path;
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::vector<std::string> folder_names(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    // The system lists names in no set order; sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orchardia-test-XXXXXX").string();
    char real[PATH_MAX];
    // mkdtemp fills in the X characters in place, and realpath then resolves symbolic links, so
    // the path matches what the system reports.
    if (!mkdtemp(pattern.data()) || !realpath(pattern.c_str(), real)) {
        ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
        path_ = pattern + "/";
        return;
    }
    path_ = std::string(real) + "/";
}

ScratchDir::~ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Folders a test made read-only are opened up first, so that their files go too.
    for (fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, ignored), end;
         it != end; it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ScratchDir::folder_of_length(size_t length) const {
    std::string folder = path_;
    while (folder.size() < length) {
        // Names of at most 200 characters; no step leaves a single one over.
        size_t left = length - folder.size();
        // Each step adds n letters and a slash. With 202 left, 200 letters would leave 1, too
        // little for a letter and a slash; 199 leaves 2.
        size_t n = left <= 201 ? left - 1 : left == 202 ? 199 : 200;
        folder += std::string(n ? n : 1, 'd') + "/";
        std::filesystem::create_directory(folder);
    }
    return folder;
}
