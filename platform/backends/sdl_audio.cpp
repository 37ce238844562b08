// Wave playback through SDL audio: one device opened on first use, one sound
// converted to the device's format and mixed by the device's callback.
#include "backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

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

// Standard error is sent to /dev/null while it lives: the host's sound
// libraries print their own complaints (a missing sound card, a sound server
// that does not run) while SDL tries one after the other; the layer reports
// the outcome in one line of its own.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Opens the device the first time; FALSE (after one warning) when there is none.
bool OpenDevice(Player& p) {
  if (p.tried) return p.device != 0;
  p.tried = true;
  std::string failure;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = std::string("no audio (") + SDL_GetError() + ")";
    } else {
      SDL_AudioSpec want = {};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = Mix;
      want.userdata = &p;
      p.device = SDL_OpenAudioDevice(nullptr, 0, &want, &p.obtained, 0);
      if (p.device == 0) {
        failure = std::string("no audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "vantorel: %s; sounds are silent\n", failure.c_str());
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

void Stop(Player& p) {
  std::lock_guard<std::mutex> guard(p.lock);
  if (p.device == 0 || !p.samples) return;
  Replace(p, nullptr, 0, false);
}

// Converts a copy of the samples to the audio device's format and starts it in
// place of whatever plays. Without an audio device (one warning is printed the
// first time) sounds are dropped silently.
class SdlAudio final : public AudioOutput {
 public:
  void Play(const WaveSamples& wave, bool loop) override {
    Player& p = GetPlayer();
    std::lock_guard<std::mutex> guard(p.lock);
    if (!OpenDevice(p)) return;
    size_t length = 0;
    Uint8* samples = Convert(p, wave, &length);
    Replace(p, samples, length, loop);
  }
  void Stop() override { vt::Stop(GetPlayer()); }
  void Refuse(const char*) override { vt::Stop(GetPlayer()); }
};

}  // namespace

}  // namespace vt

// The module's entry point for sound (select.cpp looks it up by this name).
extern "C" VT_API vt::AudioOutput* VtCreateHostAudio() { return new vt::SdlAudio; }
