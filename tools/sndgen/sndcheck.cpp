// Listens to the built sound pack as well as a program can: renders every
// module and effect through the sound layer and prints its length, peak and
// RMS level, clipped samples and the step across its loop point. With a
// folder as second argument it also writes each render there as a WAV file.
//
//   sndcheck MEDIA_DIR [RENDER_DIR]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hss.h"
#include "res/pack.h"
#include "tools/sndgen/sndgen.h"

namespace {

// Level relative to full scale, 32768. The floor of 1e-9 avoids the logarithm of zero, so silence
// shows as about -270 dB.
double db(double v) { return 20 * std::log10(std::max(v, 1e-9) / 32768.0); }

// Takes interleaved stereo. `seam` is the frame where the second pass begins, or 0 for a sound
// that does not loop.
void report(const char *name, const std::vector<short> &out, size_t seam, const char *render_dir) {
    double sum = 0;
    int peak = 0;
    size_t clipped = 0;
    for (short s : out) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
        clipped += s == 32767 || s == -32768;
    }
    size_t frames = out.size() / 2;
    int seam_step = 0, near_step = 0;
    if (seam > 64 && seam + 64 < frames) {
        // Measures the jump of the left channel into the first frame of the second pass. It is
        // compared with the largest step among the 64 frames on either side, leaving out the seam
        // itself; a loop step well above that is likely to be heard as a click.
        seam_step = std::abs(out[2 * seam] - out[2 * seam - 2]);
        for (size_t i = seam - 64; i < seam + 64; ++i)
            if (i != seam - 1) near_step = std::max(near_step, std::abs(out[2 * i + 2] - out[2 * i]));
    }
    std::printf("%-16s %7.2f s  peak %6.1f dBFS  rms %6.1f dBFS  clipped %zu  loop step %d (nearby up to %d)\n", name,
                double(seam ? seam : frames) / 22050, db(peak), db(std::sqrt(sum / out.size())), clipped, seam_step,
                near_step);
    if (!render_dir) return;
    std::vector<int16_t> mono(frames);
    for (size_t i = 0; i < frames; ++i) mono[i] = int16_t((out[2 * i] + out[2 * i + 1]) / 2);
    std::vector<uint8_t> wav = sndgen::write_wav(mono, 22050);
    std::string path = std::string(render_dir) + "/render_" + name + ".wav";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(wav.data(), 1, wav.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sndcheck MEDIA_DIR [RENDER_DIR]\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    const char *render_dir = argc > 2 ? argv[2] : nullptr;
    ReadPackIndex(msx, dir.c_str(), "msx.pak", "msx.def");
    int failures = 0;
    for (int i = 0; i < msx.count; ++i) {
        const char *name = msx.entries[i].name;
        int size = 0;
        unsigned char *data = ReadEntry(msx, name, &size);
        if (!data) {
            // An entry that cannot be read is counted without a message and shows only in the exit
            // status.
            ++failures;
            continue;
        }
        hssSpeaker speaker;
        std::string n = name;
        if (n.size() > 4 && n.substr(n.size() - 4) == ".mod") {
            hssMusic music;
            int r = music.load(data, true, size_t(size));
            // Freed before the result is checked, so a failed load releases the buffer too.
            std::free(data);
            if (r < 0) {
                std::printf("%-16s cannot load: %s\n", name, hss_error());
                ++failures;
                continue;
            }
            // Played as the game plays it (volume 48), two seconds past the loop point.
            music.loop(false);
            speaker.volumeMusics(48);
            speaker.playMusic(&music, 0);
            // The first pass has room for ten minutes of stereo at 22050 Hz; anything longer would
            // be cut there.
            std::vector<short> once(2 * 22050 * 600);
            speaker.mix(once.data(), once.size() / 2);
            // Walks back over trailing frames that are zero in both channels. What remains is the
            // length up to the last sound, which serves as the loop point for the second render.
            size_t length = once.size() / 2;
            while (length > 0 && once[2 * length - 1] == 0 && once[2 * length - 2] == 0) --length;
            music.loop(true);
            speaker.playMusic(&music, 0);
            std::vector<short> out(2 * (length + 2 * 22050));
            speaker.mix(out.data(), out.size() / 2);
            report(name, out, length, render_dir);
        } else {
            hssSound sound;
            int r = sound.load(data, true, size_t(size));
            std::free(data);
            if (r < 0) {
                std::printf("%-16s cannot load: %s\n", name, hss_error());
                ++failures;
                continue;
            }
            // These three effects are rendered twice in a row, so that the seam after the first
            // pass can be measured. The others play once and pass 0 as the seam.
            bool loops = n == "statistic_o.wav" || n == "gameover2.wav" || n == "thexnd2.wav";
            sound.loop(loops);
            speaker.volumeSounds(64);
            speaker.playSound(&sound, 1);
            std::vector<short> out(2 * sound.frames() * (loops ? 2 : 1));
            speaker.mix(out.data(), out.size() / 2);
            report(name, out, loops ? sound.frames() : 0, render_dir);
        }
    }
    // Only entries that could not be read or loaded make the status 1; clipping or a large loop
    // step is printed but does not count as a failure.
    return failures ? 1 : 0;
}
