/*
 * Turns a maze drawn as text into the space-separated numbers of a level file or a save. Both
 * writers take their tile codes from tile_code and find the figures by their letters; text row y -
 * 1, column x - 1 becomes tile (x, y). Neither checks the size, so rows needs fifteen strings of
 * fifteen characters; walled adds missing rows but does not widen short ones.
 */
#include "tests/support/level_files.h"

namespace {
int tile_code(char c) { return c == '#' ? 1 : c == 'f' ? 100 : 0; }
}  // namespace

std::string level_file(const std::vector<std::string> &rows, int kind) {
    int grid[16][16];
    int points[17][3] = {};
    // The text covers only 1 to 15, so row 0 and column 0 keep this wall code as a border.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) grid[x][y] = 1;
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 15; ++x) {
            char c = rows[y - 1][x - 1];
            grid[x][y] = tile_code(c);
            if (c == 'P' || c == 'B') points[0][0] = x, points[0][1] = y;
            if (c == 'E' || c == 'B') points[1][0] = x, points[1][1] = y;
            if (c == 'O') points[2][0] = x, points[2][1] = y, points[2][2] = kind;
        }
    std::string out = "levels\n";
    for (int level = 0; level < 100; ++level) {
        out += "level" + std::to_string(level + 1) + "\n";
        for (auto &p : points) out += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        for (int x = 0; x < 16; ++x) {
            // x is the outer loop, so one line of the file holds one column of the drawn maze.
            for (int y = 0; y < 16; ++y) out += std::to_string(grid[x][y]) + " ";
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> walled(std::vector<std::string> first_rows) {
    while (first_rows.size() < 15) first_rows.push_back("###############");
    return first_rows;
}

std::string last_life_save(const std::vector<std::string> &rows, int score) {
    int px = 1, py = 1, ox = 2, oy = 1, fruits = 0;
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 15; ++x) {
            const char c = rows[y - 1][x - 1];
            if (c == 'P') px = x, py = y;
            if (c == 'O') ox = x, oy = y;
            fruits += c == 'f';
        }
    std::string s = "0 0 0 0 0 0 0 0 " + std::to_string(fruits) + " " + std::to_string(score) + " 0 ";
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) {
            // The save's grid is 18 by 18: tile (0, 5) lies on the border and gives 1, while (16,
            // 5) lies beyond it and gives 0.
            int code = x >= 1 && x <= 15 && y >= 1 && y <= 15 ? tile_code(rows[y - 1][x - 1]) : x < 16 && y < 16 ? 1 : 0;
            s += std::to_string(code) + " ";
        }
    s += std::to_string(ox) + " " + std::to_string(oy) + " 0.000000 0.000000 0 left ";
    for (int i = 1; i < 14; ++i) s += "0 0 0.000000 0.000000 0 none ";
    // The easy skill's tables.
    const int chase[10] = {1, 1, 1, 4, 2, 3, 3, 4, 1, 3};
    for (int k = 0; k < 10; ++k) s += std::string(k < 8 ? "0.500000 " : "1.000000 ") + std::to_string(chase[k]) + " ";
    s += "0 4 " + std::to_string(px) + " " + std::to_string(py) + " 0 0 0 none none 0";
    return s;
}
