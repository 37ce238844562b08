// PlayGameSound: the game's short form of playing a sound by its resource id
// once, centred, at full volume, through the running game scene (nothing
// while there is none).
#pragma once

#include <windows.h>

void PlayGameSound(UINT resid);
