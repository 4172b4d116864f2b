// A small particle engine: emitters with their settings, clock and particles.
#pragma once

class sprite;

struct Particle {
    int life;
    float x, y;
    float vx, vy;
    float speed;
    int alpha;
    float fade_step;
    float frame;
    Particle *next;
};

class ParticleEmitter {
public:
    ParticleEmitter() { Reset(); }
    ~ParticleEmitter() { FreeAll(); }
    ParticleEmitter(const ParticleEmitter &) = delete;
    ParticleEmitter &operator=(const ParticleEmitter &) = delete;

    void Reset();
    void Spawn();
    void Burst();
    void Update();
    void Draw(sprite &picture);
    // Draws them only inside the screen's rectangle (x, y, w, h); the
    // screen's clipping is as it was afterwards.
    void DrawInside(sprite &picture, int x, int y, int w, int h);
    void FreeAll();
    int Count() const;

    Particle *particles = nullptr;
    float carry;
    int age, since_emit, start_delay, duration;
    int angle_steps, angle, angle_spread;
    int life, fade_start;
    float gravity_x, gravity_y, speed;
    int alpha, burst;
    float rate;
    int min_interval, frames, life_var;
    float speed_var;
    int alpha_var;
    float rate_var;
    bool random_frame;
    int origin_x, origin_y, area_w, area_h;
    // The scale its positions, area and speeds are in, set when a preset
    // starts it; drawn at the scale in use, so that a change of scale leaves
    // the particles going on exactly as they were. 0: the scale in use.
    int unit_scale;

private:
    // The frame a particle shows; below 0 none.
    int FrameOf(const Particle &p) const;
    // Draws every particle straight onto the screen where the picture and
    // the screen allow (PieceBlit), as drawing each through the sprite
    // would; false, having drawn nothing, where they do not.
    bool DrawPieces(sprite &picture);
};

// The four presets of the game.
void start_opponent_puff(ParticleEmitter &e, int x, int y);
void start_exit_smoke(ParticleEmitter &e, int x, int y);
void start_player_sparks(ParticleEmitter &e, int x, int y);
void start_fountain(ParticleEmitter &e, int x, int y, const char *direction);  // "lewo" or "prawo"
