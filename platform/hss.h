// Our sound layer: one output device that mixes one looping module and
// several effect voices, on SDL audio.
//
// Output is 16-bit stereo. Volumes run from 0 (silence) through 64 (the data's
// own level) to 128 (twice that, saturating); larger values count as 128.
#pragma once
#include <cstddef>

class hssMusic;
class hssSound;
class hssSpeaker;

// A playing effect voice, as returned by hssSpeaker::channel.
class hssChannel {
public:
    // Stops the voice this object was handed out for. Does nothing when that
    // voice has ended already or its slot now plays another effect.
    void stop();
    int number = 0;  // the number playSound returned for this voice
    hssSpeaker *owner = nullptr;
};

class hssMusic {
public:
    hssMusic();
    ~hssMusic();
    hssMusic(const hssMusic &) = delete;
    hssMusic &operator=(const hssMusic &) = delete;
    // Decodes a module from memory or from a file (UTF-16 path). The data is
    // parsed during the call, so the caller may free its buffer right after.
    // A module already held is replaced; a failed load leaves the object
    // silent. Returns 0, or -1 with the reason in hss_error().
    int load(void *data, bool copy, size_t size);
    int load(const unsigned short *path);
    // Repeats the module without a gap until it is stopped.
    void loop(bool enable);
    bool loaded() const;
    struct Impl;
    Impl *impl = nullptr;
};

class hssSound {
public:
    hssSound();
    ~hssSound();
    hssSound(const hssSound &) = delete;
    hssSound &operator=(const hssSound &) = delete;
    // Decodes a WAV file from memory or from a file (UTF-16 path) and converts
    // it to the output format. Same contract as hssMusic::load.
    int load(void *data, bool copy, size_t size);
    int load(const unsigned short *path);
    // Whether the next playSound of this effect repeats it until stopped.
    void loop(bool enable);
    // Length in output frames (0 when nothing is loaded).
    size_t frames() const;
    struct Impl;
    Impl *impl = nullptr;
};

class hssSpeaker {
public:
    hssSpeaker();
    ~hssSpeaker();
    hssSpeaker(const hssSpeaker &) = delete;
    hssSpeaker &operator=(const hssSpeaker &) = delete;
    // Starts SDL audio at `rate` Hz, 16-bit stereo, with one module voice and
    // `sound_channels` effect voices (at most 32). When the device cannot be
    // opened the speaker stays silent but keeps accepting every call.
    // Returns 0 when the device runs, -1 otherwise.
    int open(unsigned rate, unsigned bits, bool stereo, unsigned music_channels, unsigned sound_channels);
    bool is_open() const;
    void volumeMusics(unsigned volume);
    void volumeSounds(unsigned volume);
    // Starts `music` from its beginning, replacing any module playing.
    // `param` is accepted and ignored. Returns 0, or -1 for an empty module.
    int playMusic(hssMusic *music, unsigned param);
    void stopMusics();
    // Holds the module where it is (silent) or lets it go on from there;
    // starting or stopping a module ends the pause.
    void pauseMusics(bool paused);
    bool musicsPaused() const;
    // Starts `sound` on a free voice (when none is free, the non-looping voice
    // nearest its end is taken over). Returns the voice's number, a positive
    // value never handed out before, or 0 when nothing was started.
    // `param` is accepted and ignored.
    int playSound(hssSound *sound, unsigned param);
    // The voice playSound numbered `number` while it still plays, else null.
    hssChannel *channel(int number);
    // Mixes the next `frames` stereo frames into `out` (2 * frames samples).
    // The device calls this; tests call it to mix without a device.
    void mix(short *out, size_t frames);
    struct Impl;
    Impl *impl = nullptr;
};

// The reason for the last failed load, for messages.
const char *hss_error();
