// Sound effects: WAV data converted to the output format.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/hss_internal.h"

namespace {

void drop_samples(hssSound::Impl *impl) {
    std::vector<int16_t> old;
    hss_lock();
    hss_detach(nullptr, impl);
    old.swap(impl->samples);
    hss_unlock();
}

uint32_t le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
unsigned le16(const unsigned char *p) { return p[0] | (p[1] << 8); }

// SDL's WAV reader allocates whatever length a chunk header claims, and its
// converter overruns its filter table for sample rates or channel counts far
// from ours. So only PCM files whose every chunk lies inside the data, with
// 1 or 2 channels of 8 or 16 bits at 1000-192000 Hz, are handed to it. The
// chunks are walked as SDL walks them: one after the other, no pad bytes.
bool wav_shape_ok(const unsigned char *p, size_t size, std::string *why) {
    // SDL takes "WAVE" in place of the length as a header of 8 bytes; such a
    // file would be walked from another place, so it is refused too.
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0 ||
        std::memcmp(p + 4, "WAVE", 4) == 0) {
        *why = "no RIFF WAVE header";
        return false;
    }
    bool fmt = false, data = false;
    for (size_t pos = 12; pos + 8 <= size && !data;) {
        uint32_t length = le32(p + pos + 4);
        if (length > size - pos - 8) {
            *why = "a chunk is longer than the file";
            return false;
        }
        const unsigned char *body = p + pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && !fmt) {
            if (length < 16) {
                *why = "the format chunk is too short";
                return false;
            }
            unsigned tag = le16(body), channels = le16(body + 2), bits = le16(body + 14);
            uint32_t rate = le32(body + 4);
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 ||
                rate > 192000) {
                *why = "not 8- or 16-bit PCM in 1 or 2 channels at 1000-192000 Hz";
                return false;
            }
            fmt = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            data = true;
        }
        pos += 8 + static_cast<size_t>(length);
    }
    if (!fmt || !data) {
        *why = !fmt ? "no format chunk before the samples" : "no data chunk";
        return false;
    }
    return true;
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
    std::string why;
    if (size > 0x7fffffff || !wav_shape_ok(static_cast<const unsigned char *>(data), size, &why)) {
        hss_set_error("not a usable WAV file (" + (why.empty() ? std::string("over 2 GB") : why) + ")");
        return -1;
    }
    SDL_RWops *rw = SDL_RWFromMem(data, static_cast<int>(size));
    SDL_AudioSpec format;
    Uint8 *wav = nullptr;
    Uint32 wav_len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &wav, &wav_len)) {
        hss_set_error(std::string("not a WAV file (") + SDL_GetError() + ")");
        return -1;
    }
    SDL_AudioCVT cvt;
    int target_rate = static_cast<int>(hss_output_rate());
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 2, target_rate) < 0) {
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
