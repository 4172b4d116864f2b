// SDL's audio subsystem on the web page: the device is the browser's, opened
// by SDL_OpenAudio; there is no driver to start or stop.
extern "C" {
int SDL_AudioInit(const char *) { return 0; }
void SDL_AudioQuit(void) {}
void SDL_Audio_SetCaption(const char *) {}
}
