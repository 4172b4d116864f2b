/*
 * Joins files into one data block and writes a text index that says where each one lies. Names are
 * cut from the paths, checked and kept unique, and every input is read into memory before either
 * output is opened, so a bad input leaves an existing pack untouched. Each index row holds a name,
 * an offset and a size, and a fixed end row closes the list.
 */
#include "tools/packer/pack_writer.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <set>

// Only '/' counts as a separator. A path that ends in one gives an empty name, which
// valid_pack_name refuses.
std::string pack_name_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool valid_pack_name(const std::string &name, std::string *why) {
    if (name.empty() || name.size() > 31) {
        *why = "name \"" + name + "\" must have 1 to 31 characters";
        return false;
    }
    // The unsigned type matters: isspace is undefined for the negative values a plain char can
    // hold.
    for (unsigned char c : name) {
        if (std::isspace(c) || c < 33 || c > 126) {
            *why = "name \"" + name + "\" holds white space or a non-printing character";
            return false;
        }
    }
    if (name == "end") {
        *why = "the name \"end\" marks the end of an index";
        return false;
    }
    return true;
}

namespace {
// Appends to *data, so the caller passes an empty string. fread returns 0 both at the end and on
// an error, and ferror tells the two apart.
bool read_file(const std::string &path, std::string *data) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data->append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
}  // namespace

bool write_pack(const std::string &def_path, const std::string &pak_path,
                const std::vector<std::string> &files, std::string *error) {
    if (files.size() > 1000) {
        *error = "an index holds at most 1000 files";
        return false;
    }
    std::string index, data;
    std::set<std::string> names;
    for (const std::string &path : files) {
        std::string name = pack_name_of(path), why;
        if (!valid_pack_name(name, &why)) {
            *error = path + ": " + why;
            return false;
        }
        // Folders are dropped, so a/x.png and b/x.png clash here.
        if (!names.insert(name).second) {
            *error = path + ": the name \"" + name + "\" is stored twice";
            return false;
        }
        std::string bytes;
        if (!read_file(path, &bytes)) {
            *error = path + ": cannot be read";
            return false;
        }
        // Keeps every offset and size in the index within the range of an int.
        if (data.size() + bytes.size() > static_cast<size_t>(INT_MAX)) {
            *error = path + ": the data file would pass 2 GiB";
            return false;
        }
        // The offset is the data size before this file is added, so the row must be made before
        // the append. Files of 10 and 5 bytes get the rows "a 0 10" and "b 10 5".
        index += name + " " + std::to_string(data.size()) + " " + std::to_string(bytes.size()) + "\n";
        data += bytes;
    }
    index += "end 0 0\n";
    for (const auto &[path, text] : {std::pair{def_path, &index}, std::pair{pak_path, &data}}) {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) {
            *error = path + ": cannot be written";
            return false;
        }
        bool ok = std::fwrite(text->data(), 1, text->size(), f) == text->size();
        // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands
        // first in the test so that the file is closed even after a failed write.
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) {
            *error = path + ": write failed";
            return false;
        }
    }
    return true;
}
