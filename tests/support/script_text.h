// Pieces of game scripts for end-to-end tests.
#pragma once
#include <string>

#ifndef ORCHARDIA_TEST_SCALE
#define ORCHARDIA_TEST_SCALE 2
#endif

// A design point (x, y) as a script gives it: in screen pixels at the scale
// the tests run at.
inline std::string screen_point(int x, int y) {
    return std::to_string(x * ORCHARDIA_TEST_SCALE) + " " + std::to_string(y * ORCHARDIA_TEST_SCALE);
}
// A press and release of one key, two polls each: a desktop key by its name
// ("escape", "p"), or a handheld's device code.
inline std::string press_key(const std::string &key) {
    return "key down " + key + "\nwait 2\nkey up " + key + "\nwait 2\n";
}
inline std::string press_key(const char *key) { return press_key(std::string(key)); }
inline std::string press_key(int code) { return press_key(std::to_string(code)); }
// Several presses, one after the other.
inline std::string press_keys(std::initializer_list<int> codes) {
    std::string t;
    for (int c : codes) t += press_key(c);
    return t;
}
inline std::string press_keys(std::initializer_list<const char *> keys) {
    std::string t;
    for (const char *k : keys) t += press_key(k);
    return t;
}
// Ends the start picture with a tap, answers the sound prompt ("Yes" with
// Return, "No" with right and Return) and waits until the main menu is live.
inline std::string script_to_menu(bool sound = false) {
    const std::string at = screen_point(5, 300);
    return "wait 2\nstylus down " + at + "\nwait 2\nstylus up " + at + "\nwait 4\n" + (sound ? "" : press_key(39)) +
           press_key(13) + "wait 40\n";
}
