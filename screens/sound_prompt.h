// The "Enable Sound?" question on the title picture, with the answers Yes and No.
#pragma once

// Selects Yes.
void sound_prompt_begin();
// One pass: draws the question, takes the keys and taps, flips. True once a
// key or a tap answered it; the volumes are then set through SetSoundOptions.
bool sound_prompt_frame();
