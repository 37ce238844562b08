// Wave playback through SDL audio: one device opened on first use, one sound
// converted to the device's format and mixed by the device's callback.
#include "audio/wave.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vt {

namespace {

struct Player {
  std::mutex lock;  // one caller at a time opens, replaces or stops
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained = {};
  // Read by the callback; changed only while the device is locked.
  Uint8* samples = nullptr;
  size_t length = 0;
  size_t position = 0;
  bool loop = false;
};

Player& GetPlayer() {
  static Player* player = new Player;  // lives to the end: sounds may be stopped from static destructors
  return *player;
}

void SDLCALL Mix(void* user, Uint8* stream, int len) {
  Player* p = static_cast<Player*>(user);
  size_t done = 0;
  const size_t want = size_t(len);
  while (done < want && p->samples) {
    if (p->position >= p->length) {
      if (!p->loop || p->length == 0) break;
      p->position = 0;
    }
    const size_t n = std::min(p->length - p->position, want - done);
    std::memcpy(stream + done, p->samples + p->position, n);
    p->position += n;
    done += n;
  }
  if (done < want) std::memset(stream + done, p->obtained.silence, want - done);
}

// Opens the device the first time; FALSE (after one warning) when there is none.
bool OpenDevice(Player& p) {
  if (p.tried) return p.device != 0;
  p.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vantorel: no audio (%s); sounds are silent\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want = {};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Mix;
  want.userdata = &p;
  p.device = SDL_OpenAudioDevice(nullptr, 0, &want, &p.obtained, 0);
  if (p.device == 0) {
    std::fprintf(stderr, "vantorel: no audio device (%s); sounds are silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(p.device, 0);
  return true;
}

// Puts samples (malloc'd, or NULL) in place of the current ones and frees those.
void Replace(Player& p, Uint8* samples, size_t length, bool loop) {
  SDL_LockAudioDevice(p.device);
  Uint8* old = p.samples;
  p.samples = samples;
  p.length = length;
  p.position = 0;
  p.loop = loop;
  SDL_UnlockAudioDevice(p.device);
  std::free(old);
}

// The samples converted to the device's format; NULL when there are none or
// the conversion fails. A rate converter holds back the last few hundred
// input frames for its filter and a flush does not always give them out: a
// tail of silence pushes them through, and the result is cut to the length
// the sound has at the device's rate.
Uint8* Convert(const Player& p, const WaveSamples& wave, size_t* length) {
  *length = 0;
  if (wave.bytes == 0) return nullptr;
  const SDL_AudioFormat from = wave.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  SDL_AudioStream* stream = SDL_NewAudioStream(from, Uint8(wave.channels), int(wave.rate), p.obtained.format,
                                               p.obtained.channels, p.obtained.freq);
  if (!stream) return nullptr;
  const size_t inFrame = size_t(wave.channels) * (wave.bits / 8);
  const size_t outFrame = size_t(p.obtained.channels) * (SDL_AUDIO_BITSIZE(p.obtained.format) / 8);
  const uint64_t frames = wave.bytes / inFrame;
  const uint64_t want = (frames * uint64_t(p.obtained.freq) + wave.rate / 2) / wave.rate * outFrame;
  // The filter reaches 512 frames of the slower rate to either side.
  const uint64_t slower = std::min<uint64_t>(wave.rate, uint64_t(p.obtained.freq));
  const size_t padFrames = size_t(512 * uint64_t(wave.rate) / slower + 64);
  Uint8* pad = static_cast<Uint8*>(std::malloc(padFrames * inFrame));
  Uint8* out = nullptr;
  if (pad && want > 0 && want <= 0x7FFFFFF0u) {
    std::memset(pad, wave.bits == 8 ? 0x80 : 0, padFrames * inFrame);
    if (SDL_AudioStreamPut(stream, wave.data, int(std::min<DWORD>(wave.bytes, 0x7FFFFFF0u))) == 0 &&
        SDL_AudioStreamPut(stream, pad, int(padFrames * inFrame)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
      const int available = std::min<int>(SDL_AudioStreamAvailable(stream), int(want));
      if (available > 0) {
        out = static_cast<Uint8*>(std::malloc(size_t(available)));
        const int got = out ? SDL_AudioStreamGet(stream, out, available) : -1;
        if (got > 0) {
          *length = size_t(got) - size_t(got) % outFrame;
        } else {
          std::free(out);
          out = nullptr;
        }
      }
    }
  }
  std::free(pad);
  SDL_FreeAudioStream(stream);
  return out;
}

}  // namespace

void SdlSoundPlay(const WaveSamples& wave, bool loop) {
  Player& p = GetPlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!OpenDevice(p)) return;
  size_t length = 0;
  Uint8* samples = Convert(p, wave, &length);
  Replace(p, samples, length, loop);
}

void SdlSoundStop() {
  Player& p = GetPlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  if (p.device == 0 || !p.samples) return;
  Replace(p, nullptr, 0, false);
}

}  // namespace vt
