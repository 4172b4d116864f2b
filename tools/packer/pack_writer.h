#pragma once
#include <string>
#include <vector>

// The name a file is stored under: its path without the folders.
std::string pack_name_of(const std::string &path);
// True when name fits a pack index row: 1-31 characters, no white space, not "end".
bool valid_pack_name(const std::string &name, std::string *why);
// Writes def_path and pak_path holding files in the given order.
bool write_pack(const std::string &def_path, const std::string &pak_path,
                const std::vector<std::string> &files, std::string *error);
