/*
 * Asks /proc/self/exe for the running program's path, doubling the buffer until the link's text
 * leaves a byte spare.
 */
#include "platform/exe_path.h"

#include <unistd.h>

#include <vector>

std::string executable_path(const char *argv0) {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return argv0 ? argv0 : "";
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}
