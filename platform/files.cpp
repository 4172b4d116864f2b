#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Sets errno last, since building the text or closing a descriptor may change it. Zero marks a
// refusal by kind or size rather than a system error; set_icon relies on ENOENT arriving here
// intact.
bool fail(std::string *why, const std::string &text, int error) {
    if (why) *why = text;
    errno = error;
    return false;
}

bool fail_errno(std::string *why, const char *what = nullptr) {
    int error = errno;
    return fail(why, what ? std::string(what) + ": " + std::strerror(error) : std::strerror(error), error);
}

// Why a file of this kind is not read or written.
std::string kind_refusal(mode_t mode) {
    const char *kind = S_ISDIR(mode)                     ? "a folder"
                       : S_ISFIFO(mode)                  ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                  ? "a socket"
                                                         : "something else";
    return std::string(kind) + ", not a regular file";
}

// Opens a regular file for reading. What lies at the name is looked at
// before it is opened, so a device is never opened at all, and opening does
// not wait for a FIFO's writer; the opened file is looked at again in case
// the name changed in between.
int open_regular(const std::string &path, struct stat *st, std::string *why) {
    if (stat(path.c_str(), st) != 0) return fail_errno(why), -1;
    if (!S_ISREG(st->st_mode)) return fail(why, kind_refusal(st->st_mode), 0), -1;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail_errno(why), -1;
    // A mode that is still regular inside this branch means fstat itself failed, so errno gives
    // the reason; otherwise the new kind does.
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        int error = errno;
        std::string text = S_ISREG(st->st_mode) ? std::strerror(error) : kind_refusal(st->st_mode);
        close(fd);
        return fail(why, text, S_ISREG(st->st_mode) ? error : 0), -1;
    }
    // Non-blocking mode was only needed for the opening; callers get an ordinary blocking
    // descriptor.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// write may take only part: with 10 bytes asked and 4 taken, the loop goes on with the remaining
// 6. A result of zero becomes EIO, so the loop cannot spin.
bool write_all(int fd, const void *data, size_t size, std::string *why) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? fail_errno(why) : fail(why, "nothing could be written", EIO);
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool read_file(const std::string &path, size_t limit, std::string *bytes, std::string *why) {
    bytes->clear();
    struct stat st;
    int fd = open_regular(path, &st, why);
    if (fd < 0) return false;
    const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
    // The limit is inclusive: with 1048576, a file of exactly that size is read and one byte more
    // is refused.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
        close(fd);
        return fail(why, too_large, 0);
    }
    // The file may grow while it is read: never more than the limit is kept.
    bytes->reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            close(fd);
            bytes->clear();
            return fail(why, std::strerror(error), error);
        }
        if (n == 0) break;
        if (bytes->size() + static_cast<size_t>(n) > limit) {
            close(fd);
            bytes->clear();
            return fail(why, too_large, 0);
        }
        bytes->append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

FILE *open_regular_file(const std::string &path, long long *size, std::string *why) {
    struct stat st;
    int fd = open_regular(path, &st, why);
    if (fd < 0) return nullptr;
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        fail_errno(why);
        close(fd);
        return nullptr;
    }
    // From here the stream owns the descriptor, so fclose closes both.
    if (size) *size = st.st_size;
    return f;
}

// The stream reads the string's own memory, so bytes must outlive it and stay unchanged.
FILE *memory_stream(const std::string &bytes) {
    // An empty text still gets a stream, one that is at its end at once.
    return fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
}

bool write_file(const std::string &path, const void *data, size_t size, std::string *why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(why, kind_refusal(st.st_mode), 0);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return fail_errno(why);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string text = kind_refusal(st.st_mode);
        close(fd);
        return fail(why, text, 0);
    }
    // Emptied only now, not by O_TRUNC at opening, so nothing is cut before its kind is known.
    bool ok = (ftruncate(fd, 0) == 0 || fail_errno(why)) && write_all(fd, data, size, why);
    if (close(fd) != 0 && ok) ok = fail_errno(why);
    return ok;
}

namespace {
// One attempt of replace_file. The new file is locked (flock) from its
// making until after its rename, which tells a copy of the game starting
// meanwhile that it is no leftover of a killed writer.
bool replace_once(const std::string &path, const std::string &bytes, std::string *why) {
    std::vector<char> temp(path.begin(), path.end());
    for (char c : std::string(".XXXXXX")) temp.push_back(c);
    temp.push_back('\0');
    // O_CREAT | O_EXCL, mode 0600: a name that exists, a link included, is never opened.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail_errno(why, "cannot create a new file beside it");
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = write_all(fd, bytes.data(), bytes.size(), why) && (fsync(fd) == 0 || fail_errno(why));
    if (ok && rename(temp.data(), path.c_str()) != 0) ok = fail_errno(why);
    if (!ok) {
        int error = errno;
        unlink(temp.data());
        close(fd);
        errno = error;
        return false;
    }
    if (close(fd) != 0) return fail_errno(why);
    return true;
}
}  // namespace

bool replace_file(const std::string &path, const std::string &bytes, std::string *why) {
    // A copy of the game starting at the very moment the new file was made
    // may have taken it for a leftover and removed it: then once more.
    bool ok = replace_once(path, bytes, why);
    if (!ok && errno == ENOENT) ok = replace_once(path, bytes, why);
    if (!ok) return false;
    // Make the rename itself durable.
    int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

bool write_new_file(const std::string &path, const std::string &bytes, std::string *why) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return fail_errno(why);
    bool ok = write_all(fd, bytes.data(), bytes.size(), why) && (fsync(fd) == 0 || fail_errno(why));
    if (close(fd) != 0 && ok) ok = fail_errno(why);
    if (!ok) {
        int error = errno;
        unlink(path.c_str());
        errno = error;
    }
    return ok;
}

namespace {
// Renames `from` to `to` unless something is at `to` (EEXIST then).
bool rename_no_replace(const std::string &from, const std::string &to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without that rename: a second name, then the first goes.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}
}  // namespace

bool move_aside(const std::string &path, int count, std::string *aside, std::string *why) {
    for (int n = 0; n < count; ++n) {
        *aside = path + ".bad" + (n ? "." + std::to_string(n) : std::string());
        if (rename_no_replace(path, *aside)) return true;
        if (errno != EEXIST) return fail_errno(why);
    }
    return fail(why, std::to_string(count) + " files are kept aside already (" + path + ".bad to .bad." +
                         std::to_string(count - 1) + ")", EEXIST);
}

bool make_private_folders(const std::string &folder, std::string *why) {
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". Folders that exist keep
    // their mode.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        *why = "cannot create the folder " + part + ": " + std::strerror(errno);
        return false;
    }
    // EEXIST also comes when a plain file has the name, so the last part is checked to be a
    // folder. An empty name skips the loop and fails here.
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = "cannot create the folder " + folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}
