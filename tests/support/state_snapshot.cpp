/*
 * Turns the saved values into pairs of name and text and compares two such lists by position, so
 * both have to list the values in the same order.
 */
#include "tests/support/state_snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/save.h"

StateSnapshot state_snapshot() {
    StateSnapshot s;
    for (const StateValue &v : saved_values()) {
        std::string text = value_text(v);
        if (v.kind == ValueKind::fraction) {
            char exact[64];
            // %a prints hexadecimal, so 0.1f becomes 0x1.99999ap-4 and nothing is rounded away.
            std::snprintf(exact, sizeof exact, "%a", static_cast<double>(*static_cast<const float *>(v.at)));
            text = exact;
        }
        s.emplace_back(v.name, text);
    }
    return s;
}

void expect_same_state(const StateSnapshot &actual, const StateSnapshot &expected, const std::string &what) {
    // Stops here on different lengths, since the loop indexes both lists.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].second, expected[i].second) << what << ": " << expected[i].first;
}
