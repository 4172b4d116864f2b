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

// The text as report writes it: control characters, invisible formatting
// characters (the bidirectional overrides among them) and broken UTF-8 as '?',
// one for each byte.
std::string printable(const std::string &text);

// Bytes from a file or a script, quoted for a message so that each of them
// shows: in double quotes, with '"' and '\\' escaped by a backslash, \n, \t,
// \r and \0 for those, \xHH for every other control byte and every byte of
// broken UTF-8, \u202E for an invisible formatting character. At most
// `limit` bytes are quoted; a longer text ends in "..." after the quote.
std::string quoted(const std::string &bytes, size_t limit = 40);
