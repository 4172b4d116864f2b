// Advisory locks that keep copies of the game running side by side from
// writing over each other's changes, and the removal of the temporary files
// that a writer killed half way leaves behind.
#pragma once
#include <string>

// Holds an exclusive lock on `path` + ".lock" while it lives, made when
// missing (mode 0600). What lies at that name is never opened through a link
// and must be a regular file; another holder is waited for at most
// `wait_ms` milliseconds. A lock that cannot be taken says why.
class FileLock {
public:
    explicit FileLock(const std::string &path, int wait_ms = 5000);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }
    // Why the lock is not held: "the lock file /x/scores.txt.lock is a link".
    const std::string &why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

// Whether `name` is one that replace_file gives the new content of `base`
// before its rename: base, a dot and six letters or digits.
bool is_temporary_name(const std::string &name, const std::string &base);

// Removes the temporary files that replace_file left for `path` when its
// writer was killed: regular files of a temporary name beside it (a link, a
// folder or anything else of such a name stays, and no link is followed),
// and only those that no writer holds locked, so that a copy of the game
// writing at that moment keeps its file. Returns how many were removed.
int remove_leftover_temporaries(const std::string &path);
