// The frame benchmark's peer: opens a display of the given size (a window, or
// full screen), makes a picture of that size in the display's format, and
// for the given number of frames blits it onto the display and shows it,
// timing each frame. Prints one line: the display's size and depth, then the
// mean and the median frame in wall-clock and in CPU milliseconds.
//
//   frame_peer WIDTH HEIGHT FRAMES [--full]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double clock_s(clockid_t id) {
    timespec t;
    clock_gettime(id, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double mean(const std::vector<double> &v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / v.size();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_peer WIDTH HEIGHT FRAMES [--full]\n");
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), frames = std::atoi(argv[3]);
    const bool full = argc > 4 && std::strcmp(argv[4], "--full") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "frame_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *display = SDL_SetVideoMode(w, h, 0, SDL_SWSURFACE | (full ? SDL_FULLSCREEN : 0));
    if (!display) {
        std::fprintf(stderr, "frame_peer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Surface *picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, display->format->BitsPerPixel,
                                                display->format->Rmask, display->format->Gmask,
                                                display->format->Bmask, 0);
    if (!picture) {
        std::fprintf(stderr, "frame_peer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // A picture that is not one colour, so that nothing can be skipped.
    for (int y = 0; y < h; y++) {
        Uint8 *row = static_cast<Uint8 *>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < picture->pitch; x++) row[x] = static_cast<Uint8>(x * 7 + y * 13);
    }
    std::vector<double> wall, cpu;
    for (int i = 0; i < frames; i++) {
        // A frame as a game's: its events taken, the picture drawn and shown.
        const double w0 = clock_s(CLOCK_MONOTONIC), c0 = clock_s(CLOCK_THREAD_CPUTIME_ID);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(picture, nullptr, display, &at);
        SDL_Flip(display);
        wall.push_back(clock_s(CLOCK_MONOTONIC) - w0);
        cpu.push_back(clock_s(CLOCK_THREAD_CPUTIME_ID) - c0);
    }
    std::printf("peer %dx%d %d bpp: frame wall mean %.4f median %.4f ms, cpu mean %.4f median %.4f ms\n", display->w,
                display->h, display->format->BitsPerPixel, mean(wall) * 1e3, median(wall) * 1e3, mean(cpu) * 1e3,
                median(cpu) * 1e3);
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
