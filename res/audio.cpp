#include "res/audio.h"

// Created in this order and destroyed in reverse, so the output outlives
// the music and the effects.
hssSpeaker speaker;
Music music;
Sound sounds[8];
int music_volume = 0;
int sound_volume = 0;
