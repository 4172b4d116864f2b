// Sound effects: WAV data converted to the output format.
#include <SDL.h>

#include <cstring>

#include "platform/hss_internal.h"

namespace {

void drop_samples(hssSound::Impl *impl) {
    std::vector<int16_t> old;
    hss_lock();
    hss_detach(nullptr, impl);
    old.swap(impl->samples);
    hss_unlock();
}

}  // namespace

hssSound::hssSound() : impl(new Impl) {}

hssSound::~hssSound() {
    drop_samples(impl);
    delete impl;
}

size_t hssSound::frames() const { return impl->samples.size() / 2; }

int hssSound::load(void *data, bool, size_t size) {
    drop_samples(impl);
    if (!data || size == 0) {
        hss_set_error("no sound data");
        return -1;
    }
    SDL_RWops *rw = SDL_RWFromMem(data, static_cast<int>(size));
    SDL_AudioSpec spec;
    Uint8 *wav = nullptr;
    Uint32 wav_len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &wav, &wav_len)) {
        hss_set_error(std::string("not a WAV file (") + SDL_GetError() + ")");
        return -1;
    }
    SDL_AudioCVT cvt;
    int target_rate = static_cast<int>(hss_output_rate());
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, target_rate) < 0) {
        hss_set_error(std::string("unsupported WAV format (") + SDL_GetError() + ")");
        SDL_FreeWAV(wav);
        return -1;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(wav_len) * (cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    std::memcpy(buffer.data(), wav, wav_len);
    SDL_FreeWAV(wav);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(wav_len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        hss_set_error(std::string("cannot convert WAV data (") + SDL_GetError() + ")");
        return -1;
    }
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : wav_len;
    size_t frames = bytes / 4;
    if (frames == 0) {
        hss_set_error("WAV file holds no samples");
        return -1;
    }
    std::vector<int16_t> samples(frames * 2);
    std::memcpy(samples.data(), buffer.data(), frames * 4);
    hss_lock();
    impl->samples.swap(samples);
    hss_unlock();
    return 0;
}

int hssSound::load(const unsigned short *path) {
    std::string file = hss_utf8_path(path);
    std::vector<unsigned char> bytes;
    if (!hss_read_file(file, bytes)) {
        drop_samples(impl);
        return -1;
    }
    return load(bytes.data(), true, bytes.size());
}

void hssSound::loop(bool enable) {
    hss_lock();
    impl->loop = enable;
    hss_unlock();
}
