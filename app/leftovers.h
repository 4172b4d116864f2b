// The temporary files that copies of the game killed while writing left
// beside the files they were replacing, removed at the next start.
#pragma once

// For the continue save, the high scores and the preferences: see
// remove_leftover_temporaries (platform/file_lock.h). Returns how many went.
int remove_leftovers();
