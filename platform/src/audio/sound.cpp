// sndPlaySoundW: checks the wave image and hands its samples to the run's
// audio output (the trace in headless runs, the audio device otherwise).
#include <windows.h>

#include "audio/wave.h"
#include "backend.h"

BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) {
  vt::AudioOutput& audio = vt::GetAudio();
  if (!sound) {
    audio.Stop();
    return TRUE;
  }
  const char* refusal = "not a memory image";
  vt::WaveSamples wave;
  if (flags & SND_MEMORY) refusal = vt::ParseWave(reinterpret_cast<const BYTE*>(sound), &wave);
  if (refusal) {
    audio.Refuse(refusal);
    return FALSE;
  }
  audio.Play(wave, (flags & SND_LOOP) != 0);
  return TRUE;
}
