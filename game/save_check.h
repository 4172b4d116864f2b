// Whether the values of a continue save can come from play: every figure on
// its path (on its tile, on its step grid, heading where it is offset) and
// every counter in the range play keeps it in, so that nothing read from a
// save can walk a figure off the maze or overflow a counter.
#pragma once
#include <functional>
#include <string>

// The save's positions are pixels of scale 2, the default layout's, whatever
// scale the game runs at or its build's config.tll gives.
constexpr int save_unit_scale = 2;

// A parsed save's values, looked up by the address of the game state each is
// bound for (as saved_values() lists them).
struct SavedValues {
    std::function<int(const void *)> integer;
    std::function<float(const void *)> fraction;
    std::function<std::string(const void *)> word;
};

// Empty when play can produce the values (their level index and tiles
// already checked); else what is wrong, naming the value and its number in
// the file: "the player's offset_y (value 444 of 449) is -2, not a multiple
// of 4 between -28 and 28".
std::string implausible_save_value(const SavedValues &save);
