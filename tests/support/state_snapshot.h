// The saved game state copied value by value, for comparing the game before
// and after a save is written or read.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Name and exact text of each value the continue save holds; fractions keep
// every bit, unlike the file's six decimals.
using StateSnapshot = std::vector<std::pair<std::string, std::string>>;

StateSnapshot state_snapshot();
// Fails the test for each value that differs, naming it and `what`.
void expect_same_state(const StateSnapshot &actual, const StateSnapshot &expected, const std::string &what);
