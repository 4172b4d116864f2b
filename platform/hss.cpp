// Silent sound layer: accepts every call and plays nothing. The mixing
// layer replaces these bodies.
#include "platform/hss.h"

void hssChannel::stop() {}

// In this layer impl keeps the nullptr of its declaration: nothing is allocated, so the empty
// destructor has nothing to free.
hssMusic::hssMusic() {}
hssMusic::~hssMusic() {}
int hssMusic::load(void *, bool, size_t) { return -1; }
int hssMusic::load(const unsigned short *) { return -1; }
void hssMusic::loop(bool) {}

hssSound::hssSound() {}
hssSound::~hssSound() {}
int hssSound::load(void *, bool, size_t) { return -1; }
int hssSound::load(const unsigned short *) { return -1; }
void hssSound::loop(bool) {}

hssSpeaker::hssSpeaker() {}
hssSpeaker::~hssSpeaker() {}
int hssSpeaker::open(unsigned, unsigned, bool, unsigned, unsigned) { return -1; }
void hssSpeaker::volumeMusics(unsigned) {}
void hssSpeaker::volumeSounds(unsigned) {}
int hssSpeaker::playMusic(hssMusic *, unsigned) { return -1; }
void hssSpeaker::stopMusics() {}
int hssSpeaker::playSound(hssSound *, unsigned) { return -1; }
// Null for every number, the same answer as for a voice that has ended, so callers must test the
// pointer before they call stop.
hssChannel *hssSpeaker::channel(int) { return nullptr; }
