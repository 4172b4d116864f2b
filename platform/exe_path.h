#pragma once
#include <string>
// The executable's full path: /proc/self/exe, or argv0 when that cannot be read.
std::string executable_path(const char *argv0);
