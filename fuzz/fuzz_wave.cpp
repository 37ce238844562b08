// The wave image given to sndPlaySoundW, with the length it lies in: the
// check reads nothing beyond it, and the samples it finds lie inside it.
#include "audio/wave.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly size bytes: a read one past it is caught.
  std::vector<BYTE> image(data, data + size);
  vt::WaveSamples wave;
  if (vt::ParseWave(image.data(), image.size(), &wave)) return 0;
  if (wave.data < image.data() || wave.data + wave.bytes > image.data() + image.size()) std::abort();
  const DWORD frame = DWORD(wave.channels) * (wave.bits / 8);
  if (frame == 0 || wave.bytes % frame != 0) std::abort();
  unsigned sum = 0;
  for (DWORD i = 0; i < wave.bytes; ++i) sum += wave.data[i];
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
