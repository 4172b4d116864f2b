// Key presses for the tools that play the game in-process (the soak, the
// frame benchmark): SDL key events pushed one per frame, as the input poll
// takes them, so the game sees the same events a person's keys give.
#pragma once
#include <SDL.h>

#include <deque>

inline void push_key(SDLKey sym, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// Presses and releases keys one event per frame, as the input poll takes them.
class Keyboard {
public:
    // A key pressed for two frames, then released, then two idle frames.
    void tap(SDLKey sym) {
        if (held_ != SDLK_UNKNOWN) release();
        plan_.push_back({sym, true});
        plan_.push_back({SDLK_UNKNOWN, false});
        plan_.push_back({sym, false});
        plan_.push_back({SDLK_UNKNOWN, false});
        plan_.push_back({SDLK_UNKNOWN, false});
    }
    void idle(int frames) {
        for (int i = 0; i < frames; i++) plan_.push_back({SDLK_UNKNOWN, false});
    }
    // Holds exactly this key (SDLK_UNKNOWN: none), one change per frame.
    void hold(SDLKey sym) {
        if (!plan_.empty() || sym == held_) return;
        if (held_ != SDLK_UNKNOWN) {
            release();
            return;
        }
        push_key(sym, true);
        held_ = sym;
    }
    void release() {
        if (held_ != SDLK_UNKNOWN) push_key(held_, false);
        held_ = SDLK_UNKNOWN;
    }
    bool busy() const { return !plan_.empty(); }
    // Sends the next planned event, if any; called once before every poll.
    void frame() {
        if (plan_.empty()) return;
        Step s = plan_.front();
        plan_.pop_front();
        if (s.sym != SDLK_UNKNOWN) push_key(s.sym, s.down);
    }

private:
    struct Step {
        SDLKey sym;
        bool down;
    };
    std::deque<Step> plan_;
    SDLKey held_ = SDLK_UNKNOWN;
};
