// The game's messages on standard error, kept readable and bounded whatever
// the files and scripts they quote hold and however often they come.
#pragma once
#include <string>

// Writes one message, formatted as by printf. Terminal control characters
// (and bytes that are not UTF-8) become '?', and a message is cut at 8 KB.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The same for a message that may come every frame (a drawing error): it is
// written the first time only; its repeats, word for word, are counted and
// reported every 1000 and at exit.
void report_repeating(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes the counts of repeats not yet reported; runs at exit by itself.
void report_repeats();

// The text as report writes it: control characters and broken UTF-8 as '?'.
std::string printable(const std::string &text);
