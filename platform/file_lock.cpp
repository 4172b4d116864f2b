/*
 * Takes an exclusive flock on a file beside the path to protect, and clears away temporary files
 * whose writer is gone. Both halves rest on one rule: the kernel drops a flock once the last
 * descriptor of that open file closes, even when the process is killed, so a lock that can be had
 * has no live holder. The constructor ends either with fd_ set, or with fd_ at -1 and the reason
 * in why_. The cleanup gives no reasons: it skips what it cannot open, lock or identify and
 * returns a count.
 */
#include "platform/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
void pause_ms(int ms) {
    timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep puts the time left back into t, so a signal resumes the pause instead of
    // restarting it.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool is_name_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

FileLock::FileLock(const std::string &path, int wait_ms) {
    const std::string name = path + ".lock";
    struct stat st;
    // A device or FIFO planted there is not even opened.
    if (lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why_ = "the lock file " + name + (S_ISLNK(st.st_mode) ? " is a link" : " is not a regular file");
        return;
    }
    // The name may have changed since lstat, so O_NOFOLLOW refuses a link here and fstat checks
    // what was really opened.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        why_ = "cannot open the lock file " + name + ": " +
               (errno == ELOOP ? std::string("it is a link") : std::string(std::strerror(errno)));
        return;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why_ = "the lock file " + name + " is not a regular file";
        return;
    }
    // Counts only the pauses: a wait_ms of 25 tries at 0, 10, 20 and 30, then gives up; 0 tries
    // once.
    for (int waited = 0;; waited += 10) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why_ = "cannot lock " + name + ": " + std::strerror(errno);
            break;
        }
        if (waited >= wait_ms) {
            why_ = "another copy of the game holds " + name;
            break;
        }
        pause_ms(10);
    }
    close(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

// For base "scores.txt" this takes "scores.txt.a1B2c3" (10 + 7 characters) but not
// "scores.txt.lock", so the lock file is spared.
bool is_temporary_name(const std::string &name, const std::string &base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < name.size(); ++i)
        if (!is_name_letter(name[i])) return false;
    return true;
}

int remove_leftover_temporaries(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    // The slash stays on, so "/x" gives the folder "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    // From here the listing owns dir, which stays usable for the calls below until closedir.
    DIR *listing = fdopendir(dir);
    if (!listing) {
        close(dir);
        return 0;
    }
    // Names are gathered first, so that no file is removed while readdir still walks the folder.
    std::vector<std::string> found;
    while (const dirent *e = readdir(listing))
        if (is_temporary_name(e->d_name, base)) found.push_back(e->d_name);
    int removed = 0;
    for (const std::string &name : found) {
        // Only a regular file is opened (a device never), and never through a link.
        struct stat listed;
        if (fstatat(dir, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode)) continue;
        int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened, now;
        // A writer at work holds its file's lock until the file has its
        // final name; the name must still be the file that was opened.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == opened.st_ino &&
            now.st_dev == opened.st_dev && unlinkat(dir, name.c_str(), 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(listing);  // closes dir too
    return removed;
}
