#include "gfx/particles.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/random.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/blit.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/audio.h"

namespace {
// One draw of the runtime generator as a float in [0, 1).
float unit(int r) { return static_cast<float>(r % 10000) * 0.0001f; }

// Sine and cosine of a whole number of degrees in float radians.
void work_out(int degrees, float *s, float *c) {
    const float theta = static_cast<float>(degrees) * 0.017453292f;
    *s = static_cast<float>(std::sin(static_cast<double>(theta)));
    *c = static_cast<float>(std::cos(static_cast<double>(theta)));
}

// Every angle a preset can give, worked out before the game starts: the
// sparks and each fountain start 20 particles a frame, the opponents' puffs
// 350 in one.
struct Directions {
    static constexpr int lowest = -360, count = 1080;
    float sines[count], cosines[count];
    Directions() {
        for (int i = 0; i < count; i++) work_out(lowest + i, &sines[i], &cosines[i]);
    }
};
const Directions directions;

// The direction of a whole number of degrees, as sine and cosine.
void direction_of(int a, float *vx, float *vy) {
    const int i = a - Directions::lowest;
    if (i < 0 || i >= Directions::count) {
        work_out(a, vx, vy);
        return;
    }
    *vx = directions.sines[i];
    *vy = directions.cosines[i];
}
}  // namespace

// Leaves the particle list alone: particles still flying when a preset restarts the emitter go on
// under the new settings.
void ParticleEmitter::Reset() {
    carry = 0.0f;
    age = 0;
    since_emit = 0;
    start_delay = 0;
    duration = 1;
    angle_steps = 0;
    angle = 0;
    angle_spread = 0;
    life = 1;
    fade_start = 0;
    gravity_x = 0.0f;
    gravity_y = 0.0f;
    speed = 0.0f;
    alpha = 1023;
    burst = 10;
    rate = 0.0f;
    min_interval = 0;
    frames = 0;
    life_var = 0;
    speed_var = 0.0f;
    alpha_var = 0;
    rate_var = 0.0f;
    random_frame = false;
    origin_x = 0;
    origin_y = 0;
    area_w = 0;
    area_h = 0;
    unit_scale = 0;
}

void ParticleEmitter::Spawn() {
    // An emitter whose spawn area was never set (one that was never started)
    // has nowhere to put a particle: it spawns nothing and draws nothing.
    if (area_w < 1 || area_h < 1) return;
    Particle *p = new Particle();
    p->x = static_cast<float>(origin_x + random_number() % area_w);
    p->y = static_cast<float>(origin_y + random_number() % area_h);

    if (speed_var != 0.0f)
        p->speed = speed + unit(random_number()) * speed_var - 0.5f;
    else
        p->speed = speed;

    if (alpha_var != 0)
        p->alpha = alpha + random_number() % alpha_var - alpha_var / 2;
    else
        p->alpha = alpha;

    int a;
    if (angle_steps == 0)
        a = angle_spread != 0 ? angle + random_number() % angle_spread : angle;
    else
        a = angle + (random_number() % angle_steps + 1) * (angle_spread / angle_steps);
    a -= angle_spread / 2;
    direction_of(a, &p->vx, &p->vy);

    if (life_var != 0)
        p->life = life + random_number() % life_var - life_var / 2;
    else
        p->life = life;

    p->fade_step = fade_start != 0 ? static_cast<float>(p->alpha / fade_start) : 0.0f;

    p->frame = 0.0f;
    if (frames > 0)
        p->frame = random_frame ? static_cast<float>(random_number() % frames) : static_cast<float>(life / frames);

    p->next = particles;
    particles = p;
}

void ParticleEmitter::Burst() {
    for (int i = 0; i < burst; i++) Spawn();
}

void ParticleEmitter::Update() {
    if (duration != -1 && age >= duration + life) FreeAll();
    if (age == start_delay) Burst();
    if (age >= start_delay && (age < duration || duration == -1)) {
        carry += rate + unit(random_number()) * rate_var;
        if (carry >= 1.0f && since_emit >= min_interval) {
            for (int n = 0; static_cast<float>(n) <= carry - 1.0f; n++) Spawn();
            carry = 0.0f;
            since_emit = 0;
        }
    }
    // Each particle moves on, and goes once its life is over: one pass.
    Particle **link = &particles;
    while (*link) {
        Particle *p = *link;
        p->vx += gravity_x;
        p->vy += gravity_y;
        p->x += p->vx * p->speed;
        p->y += p->vy * p->speed;
        p->life -= 1;
        if (p->life < fade_start) p->alpha -= static_cast<int>(p->fade_step);
        if (p->life < 0) {
            *link = p->next;
            delete p;
        } else {
            link = &p->next;
        }
    }
    age += 1;
    since_emit += 1;
}

void ParticleEmitter::Draw(sprite &picture) {
    if (alpha_var == 0) picture.Alpha(alpha / 4);
    if (particles && DrawPieces(picture)) return;
    const bool same_scale = unit_scale < 1 || unit_scale == scale;
    const float zoom = same_scale ? 1.0f : static_cast<float>(scale) / static_cast<float>(unit_scale);
    for (Particle *p = particles; p; p = p->next) {
        picture.x = same_scale ? p->x : p->x * zoom;
        picture.y = same_scale ? p->y : p->y * zoom;
        if (alpha_var != 0 || p->fade_step != 0.0f) picture.Alpha(p->alpha / 4);
        picture.ChooseBlit(FrameOf(*p));
    }
}

int ParticleEmitter::FrameOf(const Particle &p) const {
    if (frames == 0) return 0;
    if (random_frame) return static_cast<int>(p.frame);
    return static_cast<int>(static_cast<float>(p.life) / p.frame);
}

bool ParticleEmitter::DrawPieces(sprite &picture) {
    // Only a picture that is there and stays (a compact one counts its
    // uses), with frames that can be cut out of it.
    SDL_Surface *image = picture.image;
    if (!image || picture.compact() || !(picture.frame_w > 0.0f) ||
        static_cast<float>(picture.width) < picture.frame_w)
        return false;
    // The alpha the first particle sets anyway, so that the picture has its
    // surface alpha flag as every particle's drawing would find it.
    if (alpha_var != 0) picture.Alpha(particles->alpha / 4);
    PieceBlit pieces;
    if (!pieces.Start(image, screen)) return false;
    const bool same_scale = unit_scale < 1 || unit_scale == scale;
    const float zoom = same_scale ? 1.0f : static_cast<float>(scale) / static_cast<float>(unit_scale);
    const float frame_w = picture.frame_w, frame_h = picture.frame_h;
    const int columns = static_cast<int>(static_cast<float>(picture.width) / frame_w);
    const int w = static_cast<Uint16>(static_cast<int>(frame_w)), h = static_cast<Uint16>(static_cast<int>(frame_h));
    Uint8 shown = image->format->alpha;
    // Where a frame lies in the picture, worked out the first time an
    // emitter's particle shows it instead of for every particle (two
    // divisions each).
    constexpr int listed = 16;
    int frame_x[listed], frame_y[listed];
    bool known[listed] = {};
    auto place_of = [&](int number, int *sx, int *sy) {
        *sx = static_cast<Sint16>(static_cast<int>(static_cast<float>(number % columns) * frame_w));
        *sy = static_cast<Sint16>(static_cast<int>(static_cast<float>(number / columns) * frame_h));
    };
    // Drawn in batches, in the list's order (they blend over each other).
    constexpr int batch = 128;
    PieceBlit::Piece queued[batch];
    int n_queued = 0;
    float at_x = picture.x, at_y = picture.y;
    for (Particle *p = particles; p; p = p->next) {
        at_x = same_scale ? p->x : p->x * zoom;
        at_y = same_scale ? p->y : p->y * zoom;
        if (alpha_var != 0 || p->fade_step != 0.0f) shown = static_cast<Uint8>((p->alpha / 4) & 255);
        const int number = FrameOf(*p);
        if (number < 0) continue;
        int sx, sy;
        if (number >= listed) {
            place_of(number, &sx, &sy);
        } else {
            if (!known[number]) {
                place_of(number, &frame_x[number], &frame_y[number]);
                known[number] = true;
            }
            sx = frame_x[number];
            sy = frame_y[number];
        }
        queued[n_queued++] = {sx, sy, static_cast<Sint16>(static_cast<int>(at_x)),
                              static_cast<Sint16>(static_cast<int>(at_y)), shown};
        if (n_queued == batch) {
            pieces.DrawAll(queued, n_queued, w, h);
            n_queued = 0;
        }
    }
    if (n_queued > 0) pieces.DrawAll(queued, n_queued, w, h);
    // The picture is left where the last particle put it.
    picture.x = at_x;
    picture.y = at_y;
    // The picture is left with the last particle's alpha, as drawing each
    // with its own leaves it.
    picture.Alpha(shown);
    return true;
}

void ParticleEmitter::DrawInside(sprite &picture, int x, int y, int w, int h) {
    SDL_Rect kept;
    SDL_GetClipRect(screen, &kept);
    SDL_Rect area = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    // SDL replaces the clip rectangle rather than intersecting it, so a narrower one set earlier
    // does not apply during this draw.
    SDL_SetClipRect(screen, &area);
    Draw(picture);
    SDL_SetClipRect(screen, &kept);
}

void ParticleEmitter::FreeAll() {
    while (particles) {
        Particle *p = particles;
        // The next pointer has to be read before the particle is deleted.
        particles = p->next;
        delete p;
    }
}

int ParticleEmitter::Count() const {
    int n = 0;
    for (const Particle *p = particles; p; p = p->next) n++;
    return n;
}

namespace {
// A preset's settings: half seconds for times, per second for rates and
// speeds (the sparks' rate is per frame, as the game has always had it).
struct Preset {
    int area;             // side of the square the particles start in (1: a point)
    bool area_scaled;     // the side is design pixels, multiplied by the scale
    int burst;            // particles at the start
    float rate;           // particles a second after the burst
    bool rate_per_frame;  // the rate is per frame instead
    int duration, life, life_var;  // half seconds
    int speed, speed_var;          // pixels a second
    bool speed_scaled;             // the speeds are design pixels, multiplied by the scale
    int angle_spread, alpha, alpha_var;
    float fade_start;              // seconds
    int frames;
    bool random_frame;
};

// In the order of Preset's fields.
const Preset puff_preset = {16, true, 25, 25.0f, false, 6, 2, 1, 10, 0, false, 360, 1023, 0, 0.0f, 4, false};
const Preset smoke_preset = {16, true, 10, 10.0f, false, 10, 2, 1, 18, 0, false, 360, 1023, 0, 0.0f, 4, true};
const Preset sparks_preset = {1, false, 30, 20.0f, true, 2, 1, 1, 120, 60, false, 360, 550, 50, 0.0f, 1, false};
const Preset fountain_preset = {1, false, 2, 500.0f, false, 4, 1, 0, 120, 120, true, 20, 550, 50, 0.33333334f, 1, true};

// Starts e afresh at (x, y) with the preset's settings at the scale in use.
void start_preset(ParticleEmitter &e, const Preset &p, int x, int y) {
    const float per_second = 1.0f / static_cast<float>(fps);
    const int speed_unit = p.speed_scaled ? scale : 1;
    e.Reset();
    e.unit_scale = scale;
    e.origin_x = x;
    e.origin_y = y;
    e.area_w = e.area_h = p.area_scaled ? p.area * scale : p.area;
    e.burst = p.burst;
    e.rate = p.rate_per_frame ? p.rate : p.rate * per_second;
    e.duration = fps * p.duration / 2;
    e.life = fps * p.life / 2;
    e.life_var = fps * p.life_var / 2;
    e.speed = static_cast<float>(p.speed * speed_unit) * per_second;
    e.speed_var = static_cast<float>(p.speed_var * speed_unit) * per_second;
    e.angle = 0;
    e.angle_spread = p.angle_spread;
    e.alpha = p.alpha;
    e.alpha_var = p.alpha_var;
    e.fade_start = static_cast<int>(static_cast<float>(fps) * p.fade_start);
    e.frames = p.frames;
    e.random_frame = p.random_frame;
}
}  // namespace

void start_opponent_puff(ParticleEmitter &e, int x, int y) { start_preset(e, puff_preset, x, y); }

void start_exit_smoke(ParticleEmitter &e, int x, int y) { start_preset(e, smoke_preset, x, y); }

void start_player_sparks(ParticleEmitter &e, int x, int y) {
    start_preset(e, sparks_preset, x + 16 * scale, y + 16 * scale);
}

void start_fountain(ParticleEmitter &e, int x, int y, const char *direction) {
    start_preset(e, fountain_preset, x, y);
    if (std::strcmp(direction, "lewo") == 0)
        e.angle = 90;
    else if (std::strcmp(direction, "prawo") == 0)
        e.angle = 270;
    sounds[snd_countdown].Play(2, false);
}
