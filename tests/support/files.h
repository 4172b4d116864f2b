// Files for tests: reading and writing whole files, their words, the names
// in a folder, and scratch folders.
#pragma once
#include <string>
#include <vector>

// The bytes of a file, or an empty text when it cannot be read.
std::string read_file(const std::string &path);
// Replaces the file with these bytes; a failure is a test failure.
void write_file(const std::string &path, const std::string &bytes);
// The words of a text, split at white space: the values of a save or a
// level file.
std::vector<std::string> words(const std::string &text);
// The names in a folder other than "." and "..", sorted; none when it cannot
// be read.
std::vector<std::string> folder_names(const std::string &folder);

// A fresh, empty folder under the system's temporary folder (its real path,
// no symbolic link in it); removed with everything in it when the object
// goes, read-only parts included.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    // The folder, ending in '/'.
    const std::string &path() const { return path_; }
    // The folder without the final '/'.
    std::string dir() const { return path_.substr(0, path_.size() - 1); }
    std::string file(const std::string &name) const { return path_ + name; }
    void write(const std::string &name, const std::string &bytes) const { write_file(file(name), bytes); }
    // Makes nested folders inside this one and returns the deepest, ending in
    // '/', exactly `length` characters long (at least two more than path()).
    std::string folder_of_length(size_t length) const;

private:
    std::string path_;
};
