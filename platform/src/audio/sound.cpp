// sndPlaySoundW: checks the wave image and hands its samples to the run's
// audio output (the trace in headless runs, the audio device otherwise).
//
// The call gives no length with an SND_MEMORY image. Where the image lies in
// memory the layer handed out (a heap or local block, committed virtual
// pages: the libraries keep their sounds there), the rest of that block
// bounds it, and a RIFF size beyond is refused. Elsewhere (static data) the
// RIFF header's own size is the only bound there is, as on the handheld.
#include <windows.h>

#include "audio/wave.h"
#include "backend.h"
#include "kernel/memory_internal.h"

#include <cstdint>

BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) {
  vt::AudioOutput& audio = vt::GetAudio();
  if (!sound) {
    audio.Stop();
    return TRUE;
  }
  const char* refusal = "not a memory image";
  vt::WaveSamples wave;
  if (flags & SND_MEMORY) {
    const BYTE* image = reinterpret_cast<const BYTE*>(sound);
    size_t length = vt::ReadableExtent(image);
    if (length == 0) {
      // Not the layer's memory: the header's size, once the header is seen.
      length = 12;
      if (image[0] == 'R' && image[1] == 'I' && image[2] == 'F' && image[3] == 'F')
        length = size_t(uint64_t(image[4] | image[5] << 8 | image[6] << 16 | uint32_t(image[7]) << 24) + 8);
    }
    refusal = vt::ParseWave(image, length, &wave);
  }
  if (refusal) {
    audio.Refuse(refusal);
    return FALSE;
  }
  audio.Play(wave, (flags & SND_LOOP) != 0);
  return TRUE;
}
