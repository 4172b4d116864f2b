// scores.txt: whatever the file holds, the table has at most ten entries,
// best first, each one that writes back and reads as itself; a file with bad
// lines is kept aside whole as scores.txt.bad and its good lines, the table,
// written back; a file without is left as it was.
#include <sys/stat.h>

#include <cstdint>

#include "app/settings.h"
#include "game/high_scores.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    media_dir = scratch_dir();
    save_dir.clear();
    scratch_remove("scores.txt.bad");
    const std::string path = scratch_write("scores.txt", data, size);
    read_high_scores();
    FUZZ_CHECK(high_scores.size() <= static_cast<size_t>(high_score_count));
    for (size_t i = 1; i < high_scores.size(); ++i) FUZZ_CHECK(high_scores[i - 1].score >= high_scores[i].score);
    const std::string text = high_scores_text(high_scores);
    std::vector<HighScore> again;
    std::vector<std::string> faults;
    FUZZ_CHECK(parse_high_scores(text, &again, &faults));
    FUZZ_CHECK(high_scores_text(again) == text);
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    struct stat st;
    if (stat((path + ".bad").c_str(), &st) == 0) {
        FUZZ_CHECK(scratch_read("scores.txt.bad") == bytes);
        FUZZ_CHECK(scratch_read("scores.txt") == text);
    } else {
        FUZZ_CHECK(scratch_read("scores.txt") == bytes);
    }
    return 0;
}
