/*
 * Passes three file paths in turn to remove_leftover_temporaries and sums its results; an empty
 * path is skipped.
 */
#include "app/leftovers.h"

#include <string>

#include "app/preferences.h"
#include "game/high_scores.h"
#include "game/save.h"
#include "platform/file_lock.h"

int remove_leftovers() {
    int removed = 0;
    for (const std::string &path : {save_file_path(), high_scores_path(), preferences_path()})
        if (!path.empty()) removed += remove_leftover_temporaries(path);
    return removed;
}
