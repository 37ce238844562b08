// Wave sound playback: one sound at a time, played from a wave file image in memory.
#pragma once

#include "vt/types.h"

// sndPlaySoundW flags.
#define SND_SYNC 0x0000       // accepted; playback never blocks the caller here
#define SND_ASYNC 0x0001      // return at once while the sound plays
#define SND_NODEFAULT 0x0002  // accepted; there is no default sound to fall back on
#define SND_MEMORY 0x0004     // the sound argument points to a wave file image
#define SND_LOOP 0x0008       // repeat until the next call

#define WAVE_FORMAT_PCM 1

// The PCM wave format as it stands in a wave file's "fmt " chunk (16 bytes).
typedef struct pcmwaveformat_tag {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
} PCMWAVEFORMAT, *PPCMWAVEFORMAT, *LPPCMWAVEFORMAT;
static_assert(sizeof(PCMWAVEFORMAT) == 16, "PCMWAVEFORMAT is the 16-byte fmt chunk");

// Plays the wave file image that sound points to (SND_MEMORY: a RIFF WAVE
// image of 8- or 16-bit PCM, mono or stereo). The image is copied: the caller
// may free it as soon as the call returns. A new sound replaces the one that
// plays; NULL stops playback. FALSE when the image is not a playable wave or
// the sound is not a memory image; the sound that played is stopped then too.
// Nothing is reported when a sound reaches its end.
VT_API BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);
