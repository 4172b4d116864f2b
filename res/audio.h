// Music and sound effects over the sound layer, with the user's volumes.
#pragma once
#include "platform/hss.h"

class Music : public hssMusic {
public:
    void Load(const char *dir, const char *name);
    void Play();
};

class Sound : public hssSound {
public:
    void Load(const char *dir, const char *name);
    void Play(unsigned play_param, bool loop);
    void Stop();
    int channel = 0;
};

extern hssSpeaker speaker;
extern Music music;
extern Sound sounds[8];
extern int music_volume;
extern int sound_volume;

// Indexes into sounds.
enum SoundId {
    snd_enemy_in = 0, snd_dead = 1, snd_eat = 2, snd_ja_in = 3,
    snd_statistic = 4, snd_countdown = 5, snd_gameover = 6, snd_the_end = 7,
};

void StopMusic();
void SetSoundOptions(int music_volume, int sound_volume);
