// Our sound layer: one output device that mixes one looping module and
// several effect voices, on SDL audio.
#pragma once
#include <cstddef>

class hssMusic;
class hssSound;

class hssChannel {
public:
    void stop();
    int number = 0;  // the number playSound returned for this voice
};

class hssMusic {
public:
    hssMusic();
    ~hssMusic();
    hssMusic(const hssMusic &) = delete;
    hssMusic &operator=(const hssMusic &) = delete;
    // Decodes a module from memory (a private copy is kept) or from a file.
    int load(void *data, bool copy, size_t size);
    int load(const unsigned short *path);
    void loop(bool enable);
    struct Impl;
    Impl *impl = nullptr;
};

class hssSound {
public:
    hssSound();
    ~hssSound();
    hssSound(const hssSound &) = delete;
    hssSound &operator=(const hssSound &) = delete;
    int load(void *data, bool copy, size_t size);
    int load(const unsigned short *path);
    void loop(bool enable);
    struct Impl;
    Impl *impl = nullptr;
};

class hssSpeaker {
public:
    hssSpeaker();
    ~hssSpeaker();
    int open(unsigned rate, unsigned bits, bool stereo, unsigned music_channels, unsigned sound_channels);
    void volumeMusics(unsigned volume);
    void volumeSounds(unsigned volume);
    int playMusic(hssMusic *music, unsigned param);
    void stopMusics();
    int playSound(hssSound *sound, unsigned param);
    hssChannel *channel(int number);
    struct Impl;
    Impl *impl = nullptr;
};
