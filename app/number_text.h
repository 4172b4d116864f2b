#pragma once
#include <string>

// n as signed decimal text in one static buffer, valid until the next call.
char *number_text(int n);
// A word of one to nine decimal digits, nothing else, whose value lies in
// [low, high]: the value goes to *out and the answer is true; otherwise
// *out is left alone.
bool whole_number(const std::string &word, int low, int high, int *out);
// Why `word` is not a whole number in [low, high] ("is not a whole number",
// "is outside 0-10"), or an empty text when it is: its value then goes to
// *out. Decimal digits only, of any length.
std::string whole_number_fault(const std::string &word, int low, int high, int *out);
