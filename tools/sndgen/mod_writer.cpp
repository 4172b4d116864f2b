/*
 * Turns a song held in memory into the bytes of a module file. The layout is strictly sequential:
 * title, 31 sample headers, order list, tag, pattern cells, then the sample data, with nothing
 * patched afterwards. Limits are checked along the way and a broken one throws
 * std::invalid_argument, so a caller gets a whole module or none.
 */
#include "tools/sndgen/mod_writer.h"

#include <stdexcept>

namespace sndgen {

namespace {
void put_be16(std::vector<uint8_t> &out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A name longer than the field is cut, a shorter one is padded with zeros, and one that fills the
// field has no terminator.
void put_name(std::vector<uint8_t> &out, const std::string &name, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}
}  // namespace

std::vector<uint8_t> write_mod(const ModSong &song) {
    if (song.samples.size() > 31) throw std::invalid_argument("more than 31 samples");
    if (song.order.empty() || song.order.size() > 128) throw std::invalid_argument("order list must hold 1-128 entries");
    int highest = 0;
    for (int p : song.order) {
        if (p < 0 || p >= static_cast<int>(song.patterns.size())) throw std::invalid_argument("order names a missing pattern");
        if (p > highest) highest = p;
    }
    // Unused order entries are 0, so the highest entry decides the pattern count.
    int pattern_count = highest + 1;
    if (pattern_count > 64) throw std::invalid_argument("more than 64 patterns");

    std::vector<uint8_t> out;
    put_name(out, song.title, 20);
    std::vector<std::vector<int8_t>> bodies;
    for (size_t i = 0; i < 31; ++i) {
        ModSample s = i < song.samples.size() ? song.samples[i] : ModSample();
        // Lengths and loop points are stored in two-byte words, so an odd sample gains one silent
        // byte. The limit of 131070 bytes is 65535 words, the most put_be16 can hold.
        if (s.data.size() % 2) s.data.push_back(0);
        if (s.data.size() > 131070) throw std::invalid_argument("sample too long: " + s.name);
        put_name(out, s.name, 22);
        put_be16(out, static_cast<unsigned>(s.data.size() / 2));
        out.push_back(0);  // finetune
        if (s.volume < 0 || s.volume > 64) throw std::invalid_argument("sample volume out of range: " + s.name);
        out.push_back(static_cast<uint8_t>(s.volume));
        // A sample that plays once is written with loop start 0 and a loop of one word; unused
        // slots take this branch too.
        if (s.loop_length == 0) {
            put_be16(out, 0);
            put_be16(out, 1);
        } else {
            if (s.loop_length < 10 || s.loop_start % 2 || s.loop_length % 2 ||
                s.loop_start + s.loop_length > s.data.size())
                throw std::invalid_argument("bad loop in sample " + s.name);
            put_be16(out, static_cast<unsigned>(s.loop_start / 2));
            put_be16(out, static_cast<unsigned>(s.loop_length / 2));
        }
        // The padded copy is kept because the sample data must follow the patterns, and its size
        // has to match the length in the header.
        bodies.push_back(s.data);
    }
    out.push_back(static_cast<uint8_t>(song.order.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i) out.push_back(i < song.order.size() ? static_cast<uint8_t>(song.order[i]) : 0);
    out.insert(out.end(), {'M', '.', 'K', '.'});
    for (int p = 0; p < pattern_count; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                const ModCell &c = song.patterns[p].cells[row][ch];
                if (c.note < -1 || c.note > 35) throw std::invalid_argument("note outside C-1..B-3");
                if (c.sample < 0 || c.sample > 31 || c.effect < 0 || c.effect > 15 || c.param < 0 || c.param > 255)
                    throw std::invalid_argument("bad pattern cell");
                unsigned period = c.note >= 0 ? pt_periods[c.note] : 0;
                // The sample number is split over two bytes around the 12-bit period. Sample 17
                // (0x11) on note 0 (period 856, 0x358) with effect 0xF and parameter 118 becomes
                // 0x13 0x58 0x1F 0x76.
                out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (period >> 8)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | c.effect));
                out.push_back(static_cast<uint8_t>(c.param));
            }
        }
    }
    for (const auto &body : bodies)
        for (int8_t b : body) out.push_back(static_cast<uint8_t>(b));
    return out;
}

}  // namespace sndgen
