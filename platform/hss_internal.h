// Shared internals of the sound layer: the loaded data, the voices and the lock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hss.h"

struct openmpt_module;

struct hssMusic::Impl {
    openmpt_module *module = nullptr;
    bool loop = false;
};

struct hssSound::Impl {
    std::vector<int16_t> samples;  // interleaved stereo at the output rate
    bool loop = false;
};

struct hssVoice {
    const hssSound::Impl *sound = nullptr;  // null: the voice is free
    size_t pos = 0;                          // next frame to play
    bool loop = false;
    int number = 0;
};

constexpr unsigned hss_max_voices = 32, hss_unity_volume = 64, hss_max_volume = 128;

struct hssSpeaker::Impl {
    bool device_open = false;
    unsigned rate = 22050;
    unsigned music_volume = hss_unity_volume;
    unsigned sound_volume = hss_unity_volume;
    hssMusic::Impl *music = nullptr;  // the module playing, or null
    bool music_paused = false;        // the module holds its place, silent
    unsigned voice_count = 16;
    hssVoice voices[hss_max_voices];
    hssChannel channels[hss_max_voices];
    int next_number = 1;
    std::vector<int16_t> scratch;  // module render buffer
    Impl *next_speaker = nullptr;  // list of live speakers
};

// Mixes `frames` stereo frames of `speaker`'s module and voices into `out`.
// Needs no device and no lock of its own; the caller serialises access.
void hss_mix(hssSpeaker::Impl &speaker, int16_t *out, size_t frames);

// The audio lock: held around every change the mixer could see.
void hss_lock();
void hss_unlock();

// Drops every reference live speakers hold to `music` or `sound` (either may
// be null). Call with the lock held, before the data goes away.
void hss_detach(const hssMusic::Impl *music, const hssSound::Impl *sound);

// The device buffer in sample frames. hss_buffer_request is what the speaker
// asks for, well under hss_buffer_limit (about 46 ms at 22050 Hz), so a sound
// starts within a frame or two; hss_buffer_samples() is what the device took
// (0 while no device is open).
constexpr unsigned hss_buffer_request = 512, hss_buffer_limit = 1024;
unsigned hss_buffer_samples();

// The rate data is converted to: that of the last opened speaker, else 22050.
unsigned hss_output_rate();

void hss_set_error(const std::string &text);
std::string hss_utf8_path(const unsigned short *path);
bool hss_read_file(const std::string &path, std::vector<unsigned char> &bytes);
