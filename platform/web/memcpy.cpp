// memcpy as WebAssembly's own memory.copy (this file is built for bulk
// memory): the C library's sends every copy of 512 bytes or more out to
// JavaScript, and SDL's blits copy a row at a time, hundreds of times a frame.
#include <cstddef>

extern "C" void *memcpy(void *__restrict to, const void *__restrict from, size_t n) {
    return __builtin_memcpy(to, from, n);
}
