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
// The sound prompt's answer: the volumes at the full sound level. "No"
// (both 0) mutes the sound.
void SetSoundOptions(int music_volume, int sound_volume);

// The desktop's sound control: a level from 0 to 10 (10 gives the prompt's
// volumes) and a mute. Both reach the device at once, not only at the next
// play. Unmuting after the prompt's "No" gives the game's full volumes.
// The music and the effects each have a level of their own; sound_level is
// the louder of the two, which the volume keys move both from.
extern int sound_level;
extern int music_level;
extern int effects_level;
extern bool sound_muted;
// Both levels to `level`.
void set_sound(int level, bool muted);
void set_sound_levels(int music, int effects, bool muted);
// Holds the music where it is, or lets it go on.
void pause_music(bool paused);
