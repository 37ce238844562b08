/*
 * Walks the chunks of a RIFF WAVE image in memory, collecting the format and the first data chunk,
 * and judges the format only after the walk, so the chunks may come in either order. Offsets are
 * 64-bit, so sizes read from the image cannot wrap them. The samples are not copied: the result
 * points into the image, which must outlive it.
 */
#include "audio/wave.h"

#include <cstdint>

namespace vt {

namespace {

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
bool Tag(const BYTE* p, const char* tag) { return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3]; }

}  // namespace

const char* ParseWave(const BYTE* image, size_t length, WaveSamples* out) {
  if (!image || length < 12 || !Tag(image, "RIFF") || !Tag(image + 8, "WAVE")) return "not a RIFF WAVE image";
  const uint64_t total = uint64_t(Le32(image + 4)) + 8;
  if (total < 12) return "RIFF size too small";
  if (total > length) return "RIFF size runs past the end of the image";
  bool haveFormat = false, haveData = false;
  WORD tag = 0;
  uint64_t pos = 12;
  while (pos + 8 <= total) {
    const BYTE* chunk = image + pos;
    const uint64_t size = Le32(chunk + 4);
    const uint64_t body = pos + 8;
    if (size > total - body) return "chunk runs past the end of the image";
    if (Tag(chunk, "fmt ")) {
      if (size < 16) return "format chunk too short";
      tag = Le16(chunk + 8);
      out->channels = Le16(chunk + 10);
      out->rate = Le32(chunk + 12);
      out->bits = Le16(chunk + 22);
      haveFormat = true;
    } else if (Tag(chunk, "data") && !haveData) {
      out->data = image + body;
      out->bytes = DWORD(size);
      haveData = true;
    }
    // Chunks start at even offsets: a size of 5 moves on by 6. The step may pass total, which ends
    // the loop.
    pos = body + size + (size & 1);
  }
  if (!haveFormat) return "no format chunk";
  if (!haveData) return "no data chunk";
  if (tag != WAVE_FORMAT_PCM) return "not PCM";
  if (out->channels != 1 && out->channels != 2) return "unsupported channel count";
  if (out->bits != 8 && out->bits != 16) return "unsupported sample size";
  if (out->rate < 1000 || out->rate > 192000) return "unsupported sample rate";
  const DWORD frame = DWORD(out->channels) * (out->bits / 8);
  // Cuts a partial last frame: 16-bit stereo has 4-byte frames, so 1003 bytes become 1000.
  out->bytes -= out->bytes % frame;
  return nullptr;
}

}  // namespace vt
