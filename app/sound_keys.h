// The sound keys, on every screen but the name entry: M mutes and unmutes,
// + and - step the volume. Each change is remembered in the preferences
// and shown for a moment at the top of the screen.
#pragma once
#include <string>

// Acts on the sound keys pressed since the last frame; called once per frame
// after the screen's handler.
void sound_keys_frame();
// Draws the current notice over the frame and presents it, leaving the
// screen's own picture as it was; nothing when no notice is shown.
void draw_sound_notice();
extern int sound_notice_frames;   // frames the notice still shows
extern std::string sound_notice;  // its text: "Sound off", "Sound on", "Volume N"
