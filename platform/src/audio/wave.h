// Wave images: the check of a RIFF WAVE image in memory and the PCM samples
// it holds, which sndPlaySoundW hands to the run's audio output.
#pragma once

#include <windows.h>

#include <cstddef>

namespace vt {

// PCM samples of a checked wave image: bytes is a whole number of frames.
struct WaveSamples {
  const BYTE* data = nullptr;
  DWORD bytes = 0;
  DWORD rate = 0;
  WORD bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
  WORD channels = 0;  // 1 or 2
};

// Checks a RIFF WAVE image of at most length bytes (the image's size given by
// its RIFF header must fit in them, and so must every chunk) and finds its
// format and samples. Answers the reason of a refusal, or NULL. Reads
// nothing at or beyond image + length.
const char* ParseWave(const BYTE* image, size_t length, WaveSamples* out);

}  // namespace vt
