// Reading and writing the game's files so that whatever lies at a name (a
// FIFO, a device, a folder, a huge or growing file, a planted link) can
// neither hold the game up nor be written through.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Reads the whole regular file at `path` into *bytes. A FIFO, device, socket
// or folder is refused without waiting for it (nothing is read from it), and
// so is a file longer than `limit` bytes. On failure *why says what is wrong
// and errno is the system's error number, or 0 when the file was refused for
// its kind or size: ENOENT only for a missing file.
// The reasons read after a colon: "a FIFO, not a regular file", "larger than
// 65536 bytes", "Permission denied".
bool read_file(const std::string &path, size_t limit, std::string *bytes, std::string *why);

// Opens the regular file at `path` for reading in binary mode, refusing
// other kinds as read_file does; its length goes to *size. Null on failure.
FILE *open_regular_file(const std::string &path, long long *size, std::string *why);

// A read-only stream over `bytes`, for readers that scan with stdio; the
// text must outlive it. Null only when memory runs out.
FILE *memory_stream(const std::string &bytes);

// Writes `size` bytes as the whole content of `path`, which must be a new
// file or a regular one (a FIFO, a device or a folder there is refused
// without waiting). Every failed write, flush and close is reported in *why.
bool write_file(const std::string &path, const void *data, size_t size, std::string *why);

// Replaces `path` with a file holding `bytes`, so that at every moment the
// name holds the old content or the new one, whole. The new content goes to a
// file of a unique name in the same folder, created there exclusively (never
// through a link) with mode 0600, written, synced and renamed over `path`;
// the folder is synced last. Several programs replacing the same file at
// once each leave one whole file; the last rename wins. The new file is
// locked (flock) until it has its name, so that remove_leftover_temporaries
// (platform/file_lock.h) tells it from the leftover of a killed writer.
bool replace_file(const std::string &path, const std::string &bytes, std::string *why);

// Creates the file `path` holding `bytes`, never over anything at that name
// (a link included: it is not followed): false with errno EEXIST when the
// name is taken. Mode 0600; written and synced.
bool write_new_file(const std::string &path, const std::string &bytes, std::string *why);

// Moves the file at `path` to the first free name of path.bad, path.bad.1,
// ... path.bad.(count - 1), never over anything at that name; *aside names
// where it went. False with errno EEXIST when every name is taken.
bool move_aside(const std::string &path, int count, std::string *aside, std::string *why);

// Makes `folder` and its missing parents with mode 0700 (mkdir -p). On
// failure *why names the folder that could not be made and the reason.
bool make_private_folders(const std::string &folder, std::string *why);
