// Particle emitters: reset values, the order of random draws in a spawn,
// emission rates and the dropped fraction, motion, fading, removal, the
// presets, and which frame a particle shows when drawn on a real surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/random.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/blit.h"
#include "gfx/particles.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/pack.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/video_fixture.h"

namespace {

// The order is that of the emitter's own list, newest particle first, which several tests index
// by. The pointers belong to the emitter and die with its particles.
std::vector<Particle *> list_of(const ParticleEmitter &e) {
    std::vector<Particle *> v;
    for (Particle *p = e.particles; p; p = p->next) v.push_back(p);
    return v;
}

// An emitter that keeps its particles and emits only at the given rate.
void steady(ParticleEmitter &e, float rate) {
    // Reset has to come first, since it would wipe the settings after it. It leaves a burst of 10
    // and an area of 0 x 0, so both are replaced: no burst blurs the counts, and spawning works. A
    // life of 1000 outlasts each test loop that uses this.
    e.Reset();
    e.burst = 0;
    e.rate = rate;
    e.life = 1000;
    e.duration = -1;
    e.area_w = e.area_h = 1;
}

class ParticlesTest : public ::testing::Test {
protected:
    // The presets turn seconds and base pixels into updates and display pixels through these
    // globals, so the expected numbers below hold only for 25 and 2.
    void SetUp() override {
        fps = 25;
        scale = 2;
    }
    ParticleEmitter e;
};

TEST_F(ParticlesTest, ResetGivesTheDefaultsAndKeepsTheParticles) {
    // With the area left at zero the two spawns would make nothing, and there would be no list for
    // Reset to keep.
    e.area_w = e.area_h = 1;
    e.Spawn();
    e.Spawn();
    Particle *head = e.particles;
    e.carry = 3;
    // Each field gets a value different from its default, so a field that Reset forgot would show.
    e.age = e.since_emit = e.start_delay = e.duration = e.angle_steps = e.angle = e.angle_spread = 9;
    e.life = e.fade_start = e.alpha = e.burst = e.min_interval = e.frames = e.life_var = e.alpha_var = 9;
    e.gravity_x = e.gravity_y = e.speed = e.rate = e.speed_var = e.rate_var = 9;
    e.random_frame = true;
    e.origin_x = e.origin_y = e.area_w = e.area_h = 9;
    e.Reset();
    // Reset touches the settings only; releasing the particles is left to FreeAll, which is why a
    // running effect can be started again without losing them.
    EXPECT_EQ(e.particles, head);
    EXPECT_EQ(e.Count(), 2);
    EXPECT_EQ(e.carry, 0.0f);
    EXPECT_EQ(e.age, 0);
    EXPECT_EQ(e.since_emit, 0);
    EXPECT_EQ(e.start_delay, 0);
    EXPECT_EQ(e.duration, 1);
    EXPECT_EQ(e.angle_steps, 0);
    EXPECT_EQ(e.angle, 0);
    EXPECT_EQ(e.angle_spread, 0);
    EXPECT_EQ(e.life, 1);
    EXPECT_EQ(e.fade_start, 0);
    EXPECT_EQ(e.gravity_x, 0.0f);
    EXPECT_EQ(e.gravity_y, 0.0f);
    EXPECT_EQ(e.speed, 0.0f);
    EXPECT_EQ(e.alpha, 1023);
    EXPECT_EQ(e.burst, 10);
    EXPECT_EQ(e.rate, 0.0f);
    EXPECT_EQ(e.min_interval, 0);
    EXPECT_EQ(e.frames, 0);
    EXPECT_EQ(e.life_var, 0);
    EXPECT_EQ(e.speed_var, 0.0f);
    EXPECT_EQ(e.alpha_var, 0);
    EXPECT_EQ(e.rate_var, 0.0f);
    EXPECT_FALSE(e.random_frame);
    EXPECT_EQ(e.origin_x, 0);
    EXPECT_EQ(e.origin_y, 0);
    EXPECT_EQ(e.area_w, 0);
    EXPECT_EQ(e.area_h, 0);
    e.FreeAll();
    EXPECT_EQ(e.particles, nullptr);
}

TEST_F(ParticlesTest, SpawnDrawsInTheFixedOrder) {
    const unsigned seed = 4242;
    std::srand(seed);
    int r[8];
    for (int &v : r) v = std::rand();
    seed_random(seed);

    e.Reset();
    e.origin_x = 10;
    e.origin_y = 20;
    e.area_w = 7;
    e.area_h = 9;
    e.speed = 2.0f;
    e.speed_var = 3.0f;
    e.alpha = 400;
    e.alpha_var = 50;
    e.angle = 30;
    e.angle_spread = 60;
    e.life = 20;
    e.life_var = 8;
    e.fade_start = 5;
    e.frames = 4;
    e.random_frame = true;
    e.Spawn();
    EXPECT_EQ(random_number(), r[7]) << "exactly seven draws";

    const Particle &p = *e.particles;
    EXPECT_EQ(p.x, static_cast<float>(10 + r[0] % 7));
    EXPECT_EQ(p.y, static_cast<float>(20 + r[1] % 9));
    EXPECT_EQ(p.speed, 2.0f + static_cast<float>(r[2] % 10000) * 0.0001f * 3.0f - 0.5f);
    int alpha = 400 + r[3] % 50 - 25;
    EXPECT_EQ(p.alpha, alpha);
    int a = 30 + r[4] % 60 - 30;
    EXPECT_EQ(p.vx, static_cast<float>(std::sin(static_cast<double>(static_cast<float>(a) * 0.017453292f))));
    EXPECT_EQ(p.vy, static_cast<float>(std::cos(static_cast<double>(static_cast<float>(a) * 0.017453292f))));
    EXPECT_EQ(p.life, 20 + r[5] % 8 - 4);
    EXPECT_EQ(p.fade_step, static_cast<float>(alpha / 5));
    EXPECT_EQ(p.frame, static_cast<float>(r[6] % 4));
}

TEST_F(ParticlesTest, SpawnWithoutVariationsDrawsOnlyThePosition) {
    std::srand(99);
    int r[3];
    for (int &v : r) v = std::rand();
    seed_random(99);
    e.Reset();
    e.origin_x = 3;
    e.origin_y = 4;
    e.area_w = e.area_h = 1;
    e.speed = 1.5f;
    e.angle = 180;
    e.life = 25;
    e.frames = 4;  // animated: frame length from the base life, no draw
    e.Spawn();
    EXPECT_EQ(random_number(), r[2]);
    const Particle &p = *e.particles;
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.alpha, 1023);
    EXPECT_EQ(p.life, 25);
    EXPECT_EQ(p.fade_step, 0.0f);
    EXPECT_EQ(p.frame, 6.0f);
    EXPECT_NEAR(p.vx, 0.0f, 1e-6);
    EXPECT_NEAR(p.vy, -1.0f, 1e-6);  // 180 degrees points up
}


// The direction is sine and cosine of the angle's float radians for any
// whole angle, those worked out before the game starts (-360 to 719, which
// hold the presets' -180 to 449) and those outside them, twice.
TEST_F(ParticlesTest, DirectionIsTheSineAndCosineOfEveryAngle) {
    for (int round = 0; round < 2; round++)
        for (int a : {-100000, -361, -360, -180, -1, 0, 1, 45, 90, 179, 270, 359, 449, 719, 720, 1000, 100000}) {
            e.Reset();
            e.area_w = e.area_h = 1;
            e.angle = a;
            e.Spawn();
            const double theta = static_cast<double>(static_cast<float>(a) * 0.017453292f);
            EXPECT_EQ(e.particles->vx, static_cast<float>(std::sin(theta))) << a;
            EXPECT_EQ(e.particles->vy, static_cast<float>(std::cos(theta))) << a;
        }
}


// A spawn area below one pixel either way (an emitter that was never started)
// gives no particle and draws no random number, through every way of spawning.
TEST_F(ParticlesTest, AnEmitterWithoutASpawnAreaSpawnsNothing) {
    const struct {
        int w, h;
        int expected;
    } cases[] = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}, {-3, 4, 0}, {4, -1, 0}, {1, 1, 10 + 1 + 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.w << " x " << c.h);
        e.FreeAll();
        e.Reset();  // burst 10 at age 0
        e.rate = 1.0f;
        e.duration = 5;
        e.life = 100;
        e.area_w = c.w;
        e.area_h = c.h;
        std::srand(5);
        const int first = std::rand();
        seed_random(5);
        e.Spawn();
        if (c.expected == 0) {
            EXPECT_EQ(random_number(), first) << "a random number was drawn";
        }
        e.Update();  // the burst and one continuous emission
        EXPECT_EQ(e.Count(), c.expected);
    }
    e.FreeAll();
}
TEST_F(ParticlesTest, FixedAngleStepsGiveOnlyThoseDirections) {
    e.Reset();
    e.area_w = e.area_h = 1;
    e.angle_steps = 3;
    e.angle_spread = 90;  // steps of 30, then minus 45
    std::set<int> degrees;
    for (int i = 0; i < 300; i++) e.Spawn();
    for (Particle *p : list_of(e))
        degrees.insert(static_cast<int>(std::lround(std::atan2(p->vx, p->vy) * 180.0 / M_PI)));
    EXPECT_EQ(degrees, (std::set<int>{-15, 15, 45}));
}

TEST_F(ParticlesTest, UpdateDrawsForTheRateBetweenTheBurstAndTheEmission) {
    const unsigned seed = 777;
    std::srand(seed);
    int r[6];
    for (int &v : r) v = std::rand();

    // Inside the emission window: the burst's spawn (x, y), one draw for the
    // rate, then the emitted spawn (x, y).
    seed_random(seed);
    e.Reset();
    e.area_w = e.area_h = 1000;
    e.burst = 1;
    e.rate = 1.0f;
    e.rate_var = 0.0f;  // the draw is made all the same
    e.life = 10;
    e.Update();
    EXPECT_EQ(random_number(), r[5]) << "five draws in the first update";
    std::vector<Particle *> ps = list_of(e);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0]->x, static_cast<float>(r[3] % 1000)) << "emitted after the rate draw";
    EXPECT_EQ(ps[0]->y, static_cast<float>(r[4] % 1000));
    EXPECT_EQ(ps[1]->x, static_cast<float>(r[0] % 1000)) << "the burst comes first";
    EXPECT_EQ(ps[1]->y, static_cast<float>(r[1] % 1000));

    // The drawn share of rate_var goes into carry.
    seed_random(seed);
    e.FreeAll();
    e.Reset();
    e.area_w = e.area_h = 1;
    e.burst = 0;
    e.rate = 0.25f;
    e.rate_var = 0.5f;
    e.Update();
    EXPECT_EQ(e.carry, 0.25f + static_cast<float>(r[0] % 10000) * 0.0001f * 0.5f);
    EXPECT_EQ(e.Count(), 0);

    // Past duration (age 1 of duration 1) nothing is drawn.
    seed_random(seed);
    e.Update();
    EXPECT_EQ(random_number(), r[0]) << "no draw outside the emission window";
}

TEST_F(ParticlesTest, EmissionDropsTheFractionAfterEachEmission) {
    // At rate 0.4 carry reaches 1.2 on the third update, emits one and falls to 0, so the next
    // comes on the sixth; keeping the 0.2 would bring it on the fifth. With a min_interval of 2,
    // carry keeps growing while it waits: 3 at first, then 2 every second update. A start_delay of
    // 3 holds back burst and emission alike until the fourth update, which shows 4 + 1.
    struct Case {
        float rate;
        int min_interval, start_delay, burst, duration;
        std::vector<int> counts;  // after each update
    } cases[] = {
        {0.4f, 0, 0, 0, -1, {0, 0, 1, 1, 1, 2, 2, 2, 3}},
        {0.5f, 0, 0, 0, -1, {0, 1, 1, 2, 2, 3, 3, 4, 4}},
        {1.0f, 0, 0, 0, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2.5f, 0, 0, 0, -1, {2, 4, 6, 8, 10, 12}},
        {20.0f, 0, 0, 0, -1, {20, 40, 60, 80}},
        {1.0f, 2, 0, 0, -1, {0, 0, 3, 3, 5, 5, 7, 7, 9}},
        {1.0f, 0, 3, 4, -1, {0, 0, 0, 5, 6, 7}},
        {1.0f, 0, 0, 2, 3, {3, 4, 5, 5, 5, 5}},
    };
    for (const Case &c : cases) {
        // The case's own values must follow this call, which resets them all.
        steady(e, c.rate);
        e.min_interval = c.min_interval;
        e.start_delay = c.start_delay;
        e.burst = c.burst;
        e.duration = c.duration;
        std::vector<int> counts;
        // The length of the expected list sets how many updates are run, so rows may differ in
        // length.
        for (size_t i = 0; i < c.counts.size(); i++) {
            e.Update();
            counts.push_back(e.Count());
        }
        EXPECT_EQ(counts, c.counts) << "rate " << c.rate << " interval " << c.min_interval << " delay "
                                    << c.start_delay << " duration " << c.duration;
        e.FreeAll();
    }
}

TEST_F(ParticlesTest, MotionAddsGravityThenMovesBySpeed) {
    e.Reset();
    e.area_w = e.area_h = 1;
    e.origin_x = 50;
    e.origin_y = 60;
    e.speed = 2.0f;
    e.gravity_x = 0.25f;
    e.gravity_y = 0.5f;
    e.life = 100;
    e.burst = 1;
    e.duration = -1;
    // At angle 0 the direction starts as (0, 1). The first update adds gravity to make (0.25,
    // 1.5), then moves by speed 2 to (50.5, 63). The second moves by (0.5, 2) * 2 to (51.5, 67). A
    // new particle moves and ages in the very update that made it, hence the life of 99.
    struct Step {
        float x, y;
        int life;
    } steps[] = {{50.5f, 63.0f, 99}, {51.5f, 67.0f, 98}, {53.0f, 72.0f, 97}};
    for (const Step &s : steps) {
        e.Update();
        ASSERT_EQ(e.Count(), 1);
        EXPECT_FLOAT_EQ(e.particles->x, s.x);
        EXPECT_FLOAT_EQ(e.particles->y, s.y);
        EXPECT_EQ(e.particles->life, s.life);
    }
}

TEST_F(ParticlesTest, ParticlesGoWhenTheirLifeDropsBelowZero) {
    e.Reset();
    e.area_w = e.area_h = 1;
    // A life of 2 becomes 1, then 0, then -1; a particle at 0 is still kept, so it goes on the
    // third update.
    e.life = 2;
    e.burst = 1;
    e.duration = -1;
    std::vector<int> counts;
    for (int i = 0; i < 4; i++) {
        e.Update();
        counts.push_back(e.Count());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(ParticlesTest, TheListIsEmptiedOnceDurationPlusLifeHavePassed) {
    e.Reset();
    e.area_w = e.area_h = 1;
    e.duration = 3;
    e.life = 5;
    e.burst = 1;
    e.Update();
    // Its own countdown can no longer remove it, so only the end of the whole effect, at age 3 + 5
    // = 8, can.
    e.particles->life = 1000;  // would outlive the effect
    std::vector<int> counts;
    // Counting starts at 2 because one update has already run; the seven ones are updates 2 to 8.
    for (int i = 2; i <= 10; i++) {
        e.Update();
        counts.push_back(e.Count());
    }
    // The update at age 8 (the ninth) frees it and nothing more is emitted.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(ParticlesTest, FadingParticlesLoseTheirStepInTheLastUpdates) {
    e.Reset();
    e.area_w = e.area_h = 1;
    e.life = 10;
    e.fade_start = 4;
    e.alpha = 500;
    e.burst = 1;
    e.duration = -1;
    std::vector<int> alphas;
    // Ten updates bring the life exactly to 0, where the particle still exists. An eleventh would
    // remove it and leave e.particles null.
    for (int i = 0; i < 10; i++) {
        e.Update();
        alphas.push_back(e.particles->alpha);
    }
    // 500 / 4 = 125, so the last four updates take alpha exactly to 0.
    EXPECT_EQ(e.particles->fade_step, 125.0f);
    // life after each update: 9 ... 0; fading while life < 4.
    EXPECT_EQ(alphas, (std::vector<int>{500, 500, 500, 500, 500, 500, 375, 250, 125, 0}));
}

// What each preset shows, at 25 frames a second and scale 2, measured on the
// particles it makes: where they appear, how long they live, how opaque and
// how fast they are, which frames they show, and how long the effect lasts
// (it emits for its seconds, then its last particles die). The fountain's
// directions and the emission counts are checked below.
TEST_F(ParticlesTest, PresetsMakeTheirParticles) {
    struct Row {
        const char *name;
        void (*start)(ParticleEmitter &);
        int x0, x1, y0, y1;        // the spawn area, inclusive
        int life_lo, life_hi;      // updates a particle lives
        int alpha_lo, alpha_hi;
        float speed_lo, speed_hi;  // pixels an update: lo <= speed < hi
        std::set<int> frames;      // the first frames shown
        int emits_for;             // updates
    } rows[] = {
        {"puff", [](ParticleEmitter &e) { start_opponent_puff(e, 100, 200); }, 100, 131, 200, 231, 19, 30, 1023, 1023,
         0.4f, 0.40001f, {6}, 3 * 25},
        {"smoke", [](ParticleEmitter &e) { start_exit_smoke(e, 30, 40); }, 30, 61, 40, 71, 19, 30, 1023, 1023, 0.72f,
         0.72001f, {0, 1, 2, 3}, 5 * 25},
        {"sparks at the player's centre", [](ParticleEmitter &e) { start_player_sparks(e, 64, 96); }, 96, 96, 128, 128,
         6, 17, 525, 574, 4.3f, 6.7f, {12}, 25},
        {"fountain", [](ParticleEmitter &e) { start_fountain(e, 7, 8, "lewo"); }, 7, 7, 8, 8, 12, 12, 525, 574, 9.1f,
         18.7f, {0}, 2 * 25},
    };
    for (const Row &r : rows) {
        ParticleEmitter em;
        r.start(em);
        // Spawning directly, with no update, shows the values before any movement or ageing. So
        // many samples make it practically certain that both ends of each whole-number range turn
        // up, as the exact checks on them need.
        for (int i = 0; i < 3000; i++) em.Spawn();
        int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1, life_lo = 1 << 20, life_hi = -1, alpha_lo = 1 << 20,
            alpha_hi = -1;
        float speed_lo = 1e9f, speed_hi = -1.0f;
        std::set<int> frames;
        for (Particle *p : list_of(em)) {
            x0 = std::min(x0, static_cast<int>(p->x)), x1 = std::max(x1, static_cast<int>(p->x));
            y0 = std::min(y0, static_cast<int>(p->y)), y1 = std::max(y1, static_cast<int>(p->y));
            life_lo = std::min(life_lo, p->life), life_hi = std::max(life_hi, p->life);
            alpha_lo = std::min(alpha_lo, p->alpha), alpha_hi = std::max(alpha_hi, p->alpha);
            speed_lo = std::min(speed_lo, p->speed), speed_hi = std::max(speed_hi, p->speed);
            frames.insert(static_cast<int>(p->frame));
        }
        // The running time is measured on a second emitter, free of the 3000 extra particles.
        ParticleEmitter run;
        r.start(run);
        int updates = 0;
        // The list is empty until the first update, so the test has to come after it. The cap
        // stops the loop if an effect never ends.
        do {
            run.Update();
            updates++;
        } while (run.Count() > 0 && updates < 10000);
        EXPECT_EQ(x0, r.x0) << r.name;
        EXPECT_EQ(x1, r.x1) << r.name;
        EXPECT_EQ(y0, r.y0) << r.name;
        EXPECT_EQ(y1, r.y1) << r.name;
        EXPECT_EQ(life_lo, r.life_lo) << r.name;
        EXPECT_EQ(life_hi, r.life_hi) << r.name;
        EXPECT_EQ(alpha_lo, r.alpha_lo) << r.name;
        EXPECT_EQ(alpha_hi, r.alpha_hi) << r.name;
        // The lower bound allows for float rounding; the upper one is exclusive.
        EXPECT_GE(speed_lo, r.speed_lo - 1e-4f) << r.name;
        EXPECT_LT(speed_hi, r.speed_hi) << r.name;
        EXPECT_EQ(frames, r.frames) << r.name;
        EXPECT_GT(updates, r.emits_for) << r.name;
        // The last particle may be emitted at the end and live its longest: for the puff at most
        // 75 + 30 + 1 = 106 updates.
        EXPECT_LE(updates, r.emits_for + r.life_hi + 1) << r.name;
    }
    // A fountain to the right is the left one turned half a circle.
    ParticleEmitter right;
    start_fountain(right, 7, 8, "prawo");
    EXPECT_EQ(right.angle, 270);
}

TEST_F(ParticlesTest, PresetEmissionCounts) {
    struct Case {
        const char *name;
        void (*start)(ParticleEmitter &);
        std::vector<int> counts;
    } cases[] = {
        // Burst of 10, then 0.4 an update: the first one on the third update.
        {"smoke", [](ParticleEmitter &e) { start_exit_smoke(e, 0, 0); }, {10, 10, 11, 11, 11, 12, 12, 12, 13}},
        // Burst of 30 and exactly 20 an update.
        {"sparks", [](ParticleEmitter &e) { start_player_sparks(e, 0, 0); }, {50, 70, 90}},
        {"fountain", [](ParticleEmitter &e) { start_fountain(e, 0, 0, "lewo"); }, {22, 42, 62, 82}},
    };
    for (const Case &c : cases) {
        ParticleEmitter em;
        // Each preset runs on a fresh emitter, as starting one keeps older particles and would add
        // them to the counts. The fountain's first 22 are a burst of 2 and 20 emitted.
        c.start(em);
        std::vector<int> counts;
        for (size_t i = 0; i < c.counts.size(); i++) {
            em.Update();
            counts.push_back(em.Count());
        }
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

TEST_F(ParticlesTest, FountainParticlesLiveTwelveUpdates) {
    start_fountain(e, 0, 0, "prawo");
    std::vector<int> counts;
    for (int i = 1; i <= 14; i++) {
        e.Update();
        // After twelve updates all are alive: 22 + 11 * 20 = 242. The thirteenth loses the first
        // 22 and gains 20, and from then on losses and gains balance.
        if (i >= 12) counts.push_back(e.Count());
    }
    // The 22 of the first update go in the 13th; 20 come each update.
    EXPECT_EQ(counts, (std::vector<int>{242, 240, 240}));
}

TEST_F(ParticlesTest, FountainDirectionsSpanTwentyDegrees) {
    // The ends come from the middle angle less half the spread: 90 - 10 + 0..19 gives 80 to 99.
    // The sine is positive there, so "lewo" sends particles towards larger x and "prawo" towards
    // smaller x.
    struct Case {
        const char *direction;
        int low, high;
    } cases[] = {{"lewo", 80, 99}, {"prawo", 260, 279}};
    for (const Case &c : cases) {
        ParticleEmitter f;
        start_fountain(f, 0, 0, c.direction);
        for (int i = 0; i < 1000; i++) f.Spawn();
        std::set<int> degrees;
        for (Particle *p : list_of(f)) {
            double d = std::atan2(p->vx, p->vy) * 180.0 / M_PI;
            // atan2 answers between -180 and 180, so 270 degrees arrives as -90 and is turned back
            // into the range of the table.
            if (d < 0) d += 360.0;
            degrees.insert(static_cast<int>(std::lround(d)));
            // The direction has length 1; the speed is kept apart and multiplied in when the
            // particle moves.
            EXPECT_NEAR(p->vx * p->vx + p->vy * p->vy, 1.0, 1e-5);
            // speed + u * speed_var - 0.5 with u in [0, 1); u = 0 gives the
            // float just below 9.1.
            EXPECT_GE(p->speed, f.speed - 0.5f);
            EXPECT_LT(p->speed, f.speed + f.speed_var - 0.5f);
            EXPECT_GE(p->alpha, 525);
            EXPECT_LT(p->alpha, 575);
        }
        std::set<int> expected;
        for (int d = c.low; d <= c.high; d++) expected.insert(d);
        // Comparing whole sets catches a missing direction as well as one outside the span.
        EXPECT_EQ(degrees, expected) << c.direction;
    }
}

TEST_F(ParticlesTest, AFountainStartedAgainKeepsTheOlderParticlesMoving) {
    start_fountain(e, 100, 100, "lewo");
    for (int i = 0; i < 3; i++) e.Update();
    // These pointers stay valid through the test: the particles live 12 updates and see only four.
    std::vector<Particle *> old = list_of(e);
    ASSERT_EQ(old.size(), 62u);
    std::vector<std::pair<float, float>> where;
    // The next position is worked out before the restart, with the same float expression as the
    // movement, so it can be compared exactly. It has no gravity term, since the fountain uses
    // none.
    for (Particle *p : old) where.push_back({p->x + p->vx * p->speed, p->y + p->vy * p->speed});
    start_fountain(e, 10, 10, "prawo");
    EXPECT_EQ(e.Count(), 62);
    e.Update();
    std::vector<Particle *> now = list_of(e);
    ASSERT_EQ(now.size(), 62u + 22u);
    for (size_t i = 0; i < old.size(); i++) {
        // The 22 new particles were put in front, so the old ones follow from index 22 in
        // unchanged order.
        EXPECT_EQ(now[22 + i], old[i]);
        EXPECT_EQ(old[i]->x, where[i].first) << i;
        EXPECT_EQ(old[i]->y, where[i].second) << i;
    }
}

class ParticleDrawTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        fps = 25;
        scale = 1;
        // The pack index is emptied, and the pictures loaded below are the ones written to the
        // scratch folder.
        gfx.count = 0;
        // Four 4 x 4 frames in a row; frame i is (60 * (i + 1), 0, 0).
        save_rgb_bmp(dir.file("frames.bmp"), 16, 4, [](int x, int) { return Rgb{60 * (x / 4 + 1), 0, 0}; });
        save_rgb_bmp(dir.file("one.bmp"), 4, 4, [](int, int) { return Rgb{0, 200, 0}; });
        ASSERT_EQ(frames.Load(dir.path().c_str(), "frames.bmp", false, false), 0);
        // This cuts the 16-pixel strip into four cells; the other picture stays a single frame.
        frames.frame_w = frames.frame_h = 4;
        ASSERT_EQ(one.Load(dir.path().c_str(), "one.bmp", false, false), 0);
    }
    // Draws the emitter on a black screen; the frame shown at (x, y), or -1.
    int shown_frame(ParticleEmitter &em, sprite &picture, int x, int y) {
        // The colour identifies the frame: red 60 gives 60 / 60 - 1 = 0 and red 240 gives 3, while
        // green is the single picture. Telling red frames apart needs a fully opaque particle,
        // since a blended 120 could read as frame 0.
        fill_rgb(screen, 0, 0, 0);
        em.Draw(picture);
        Rgb p = pixel_rgb(screen, x, y);
        if (p == Rgb{0, 0, 0}) return -1;
        if (p.g > 0) return 0;
        return p.r / 60 - 1;
    }
    ScratchDir dir;
    sprite frames, one;
    ParticleEmitter em;
};

TEST_F(ParticleDrawTest, AnimatedFramesRunBackwardsAndHideAtOrAboveTheBaseLife) {
    start_opponent_puff(em, 0, 0);
    em.Spawn();
    Particle *p = em.particles;
    ASSERT_EQ(p->frame, 6.0f);  // base life 25 over 4 frames
    p->x = 20.7f;
    p->y = 30.2f;
    // The frame is life / 6 in whole numbers: 23 gives 3, 17 gives 2, 5 gives 0. A life of 24
    // gives 4, past the last frame, so nothing shows. As life falls, the frames run from last to
    // first.
    struct Case {
        int life, frame;
    } cases[] = {{30, -1}, {25, -1}, {24, -1}, {23, 3}, {18, 3}, {17, 2}, {12, 2}, {11, 1}, {6, 1}, {5, 0}, {0, 0}};
    for (const Case &c : cases) {
        // Draw only reads the life, so setting it by hand tests each moment without running
        // updates.
        p->life = c.life;
        EXPECT_EQ(shown_frame(em, frames, 20, 30), c.frame) << "life " << c.life;
        EXPECT_EQ(frames.image->format->alpha, 255) << "alpha 1023 / 4";
    }
}

TEST_F(ParticleDrawTest, ASparkShowsOnlyBelowItsBaseLife) {
    start_player_sparks(em, 0, 0);
    em.Spawn();
    Particle *p = em.particles;
    p->x = 40;
    p->y = 50;
    // The base life is 12 and there is one frame, so 11 / 12 = 0 shows it, while 12 / 12 = 1 is
    // out of range. Sparks given a longer life stay hidden until they drop below 12.
    struct Case {
        int life, frame;
    } cases[] = {{24, -1}, {13, -1}, {12, -1}, {11, 0}, {0, 0}};
    for (const Case &c : cases) {
        p->life = c.life;
        EXPECT_EQ(shown_frame(em, one, 40, 50), c.frame) << "life " << c.life;
        // Alpha runs to 1023 in the emitter and to 255 on the surface: 525 becomes 131.
        EXPECT_EQ(one.image->format->alpha, p->alpha / 4) << "each particle's own alpha";
    }
}

TEST_F(ParticleDrawTest, RandomFramesStayFixed) {
    start_exit_smoke(em, 0, 0);
    for (int frame = 0; frame < 4; frame++) {
        em.FreeAll();
        em.Spawn();
        Particle *p = em.particles;
        // With random_frame the field is the frame itself rather than a duration. Setting it by
        // hand covers all four without relying on the draw, and a life above the base no longer
        // hides the particle.
        p->frame = static_cast<float>(frame);
        p->x = 60;
        p->y = 70;
        for (int life : {36, 25, 3}) {
            p->life = life;
            EXPECT_EQ(shown_frame(em, frames, 60, 70), frame) << "life " << life;
        }
    }
}

TEST_F(ParticleDrawTest, EveryParticleIsDrawnAtItsTruncatedPosition) {
    em.Reset();
    em.area_w = em.area_h = 1;
    for (int i = 0; i < 3; i++) em.Spawn();
    std::vector<Particle *> ps = list_of(em);
    ps[0]->x = 10.9f, ps[0]->y = 10.2f;
    ps[1]->x = 100.5f, ps[1]->y = 200.0f;
    // The cast drops the fraction towards zero, so -0.5 becomes column 0, not -1. The picture then
    // covers columns 0 to 3 and rows 300 to 303; rounding down would leave column 3 black.
    ps[2]->x = -0.5f, ps[2]->y = 300.99f;
    fill_rgb(screen, 0, 0, 0);
    em.Draw(one);
    EXPECT_EQ(pixel_rgb(screen, 10, 10), (Rgb{0, 200, 0}));
    EXPECT_EQ(pixel_rgb(screen, 9, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_rgb(screen, 100, 200), (Rgb{0, 200, 0}));
    EXPECT_EQ(pixel_rgb(screen, 0, 300), (Rgb{0, 200, 0}));
    EXPECT_EQ(pixel_rgb(screen, 3, 303), (Rgb{0, 200, 0}));
    EXPECT_EQ(pixel_rgb(screen, 4, 303), (Rgb{0, 0, 0}));
}

// Draws the emitter twice on the same screen, once through the sprite
// (the game's loops off: SDL draws each particle) and once as the game
// draws it, and compares the screen's bytes and what is left on the picture:
// its alpha and its place.
void expect_same_drawing(ParticleEmitter &em, sprite &picture, const SDL_Rect *inside, const std::string &what) {
    std::mt19937 rng(9);
    Uint8 *pixels = static_cast<Uint8 *>(screen->pixels);
    for (int i = 0; i < screen->pitch * screen->h; i++) pixels[i] = static_cast<Uint8>(rng());
    const std::vector<Uint8> target = surface_bytes(screen);
    const Uint32 flags = picture.image->flags & SDL_SRCALPHA;
    const Uint8 alpha = picture.image->format->alpha;
    auto draw = [&] {
        if (inside)
            em.DrawInside(picture, inside->x, inside->y, inside->w, inside->h);
        else
            em.Draw(picture);
    };
    blit_own_loops = false;
    draw();
    blit_own_loops = true;
    const std::vector<Uint8> by_sprite = surface_bytes(screen);
    const Uint8 left_alpha = picture.image->format->alpha;
    const float left_x = picture.x, left_y = picture.y;
    set_surface_bytes(screen, target);
    SDL_SetAlpha(picture.image, flags, alpha);
    picture.x = picture.y = -7;
    draw();
    EXPECT_TRUE(surface_bytes(screen) == by_sprite) << what;
    EXPECT_EQ(picture.image->format->alpha, left_alpha) << what;
    EXPECT_EQ(picture.x, left_x) << what;
    EXPECT_EQ(picture.y, left_y) << what;
    SDL_Rect clip;
    SDL_GetClipRect(screen, &clip);
    EXPECT_EQ(clip.w, screen->w) << what << ": the screen's clipping is as it was";
}

// The particles drawn straight onto the screen against drawing each through
// the sprite, at 16 and 32 bits: every preset's picture kind (opaque sparks
// with their own alphas, fading ones, frames of a sheet with an alpha
// channel), particles inside, across every edge and corner, off the screen,
// under DrawInside's clipping, drawn at another scale than their own, and a
// fading particle followed by one that keeps the alpha it left.
TEST_F(ParticleDrawTest, DrawingStraightOntoTheScreenMatchesDrawingEachThroughTheSprite) {
    struct Spot {
        float x, y;
    };
    const Spot spots[] = {{10.5f, 20.2f}, {-1.5f, 40}, {-2.9f, -2.1f}, {238.6f, 100}, {100, 318.2f},
                          {238, 318}, {-3, 50}, {240, 50}, {50, 320}, {50, -4}, {-40000, 5}, {0, 0}};
    const SDL_Rect field = {20, 30, 100, 120};
    for (int bits : {16, 32}) {
        open_test_video(240, 320, 0, 0, bits);
        scale = 1;
        sprite spark, sheet;
        ASSERT_EQ(spark.Load(dir.path().c_str(), "one.bmp", false, false), 0);
        ASSERT_EQ(sheet.Load(dir.path().c_str(), "frames.bmp", false, true), 0);
        sheet.frame_w = sheet.frame_h = 4;
        // Alpha bytes of every kind in the sheet: clear, opaque and between.
        Uint32 *argb = static_cast<Uint32 *>(sheet.image->pixels);
        for (int i = 0; i < sheet.image->pitch / 4 * sheet.image->h; i++)
            argb[i] = (argb[i] & 0x00ffffff) | static_cast<Uint32>(i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : i * 37 % 256)
                                                   << 24;
        struct Case {
            const char *what;
            void (*start)(ParticleEmitter &);
            sprite *picture;
            const SDL_Rect *inside;
            int unit_scale;
        };
        const Case cases[] = {
            {"sparks", [](ParticleEmitter &e) { start_player_sparks(e, 0, 0); }, &spark, nullptr, 0},
            {"a fountain", [](ParticleEmitter &e) { start_fountain(e, 0, 0, "lewo"); }, &spark, nullptr, 0},
            {"puffs", [](ParticleEmitter &e) { start_opponent_puff(e, 0, 0); }, &sheet, nullptr, 0},
            {"smoke inside the field", [](ParticleEmitter &e) { start_exit_smoke(e, 0, 0); }, &sheet, &field, 0},
            {"sparks inside the field", [](ParticleEmitter &e) { start_player_sparks(e, 0, 0); }, &spark, &field, 0},
            {"puffs of scale 2", [](ParticleEmitter &e) { start_opponent_puff(e, 0, 0); }, &sheet, nullptr, 2},
        };
        for (const Case &c : cases) {
            em.FreeAll();
            c.start(em);
            em.unit_scale = c.unit_scale;
            int n = 0;
            for (const Spot &at : spots)
                for (int life : {em.life - 1, 3, 0, em.life + 2}) {
                    em.Spawn();
                    Particle *p = em.particles;
                    p->x = c.unit_scale == 2 ? at.x * 2 : at.x;
                    p->y = c.unit_scale == 2 ? at.y * 2 : at.y;
                    p->life = life;
                    p->alpha += n++ * 13;  // above 1023 too: the alpha's low byte counts
                    if (n % 3 == 0) p->fade_step = 0.0f;
                }
            expect_same_drawing(em, *c.picture, c.inside, std::to_string(bits) + " bits, " + c.what);
        }
        // One alpha for the emitter; the second particle fades and the first,
        // drawn after it, keeps the alpha the fading one set.
        em.FreeAll();
        em.Reset();
        em.area_w = em.area_h = 1;
        em.alpha = 500;
        em.Spawn();
        em.Spawn();
        em.particles->alpha = 900;
        em.particles->fade_step = 2.0f;
        em.particles->x = em.particles->next->x = 5;
        expect_same_drawing(em, spark, nullptr, std::to_string(bits) + " bits, a fade's alpha kept");
        em.FreeAll();
    }
}

}  // namespace
