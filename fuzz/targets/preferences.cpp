// preferences.txt: whatever the file holds, the values end up in their
// ranges, and a file that was taken writes back as the same values and
// the same kept lines.
#include <cstdint>

#include "app/preferences.h"
#include "app/settings.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    media_dir = scratch_dir();
    save_dir.clear();
    scratch_write("preferences.txt", data, size);
    read_preferences();
    FUZZ_CHECK(preferences.volume >= 0 && preferences.volume <= max_volume);
    FUZZ_CHECK(preferences.scale >= 0 && preferences.scale <= 4);
    Preferences again;
    std::vector<std::string> faults;
    FUZZ_CHECK(parse_preferences(preferences_text(preferences), &again, &faults));
    FUZZ_CHECK(again.volume == preferences.volume && again.mute == preferences.mute &&
               again.scale == preferences.scale);
    FUZZ_CHECK(again.effects_volume == preferences.effects_volume && again.fullscreen == preferences.fullscreen &&
               again.early_turns == preferences.early_turns);
    // The lines kept for other games and the bindings come back as they were.
    FUZZ_CHECK(again.unknown_lines == preferences.unknown_lines && again.bindings == preferences.bindings);
    return 0;
}
