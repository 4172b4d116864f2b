#pragma once
#include <string>

// n as signed decimal text in one static buffer, valid until the next call.
char *number_text(int n);
// A word of one to nine decimal digits, nothing else, whose value lies in
// [low, high]: the value goes to *out and the answer is true; otherwise
// *out is left alone.
bool whole_number(const std::string &word, int low, int high, int *out);
