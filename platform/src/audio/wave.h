// The SDL half of wave playback: sound.cpp checks the wave image and hands the
// PCM samples here when the SDL backend runs.
#pragma once

#include <windows.h>

namespace vt {

// PCM samples of a checked wave image: bytes is a whole number of frames.
struct WaveSamples {
  const BYTE* data = nullptr;
  DWORD bytes = 0;
  DWORD rate = 0;
  WORD bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
  WORD channels = 0;  // 1 or 2
};

// Converts a copy of the samples to the audio device's format and starts it in
// place of whatever plays; returns at once. Without an audio device (one
// warning is printed the first time) the sound is dropped silently.
void SdlSoundPlay(const WaveSamples& wave, bool loop);
// Silences the device; nothing when nothing plays.
void SdlSoundStop();

}  // namespace vt
