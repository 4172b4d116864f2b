#pragma once
// n as signed decimal text in one static buffer, valid until the next call.
char *number_text(int n);
