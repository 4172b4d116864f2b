#include "res/pack.h"

ResourcePack gfx;
ResourcePack msx;
