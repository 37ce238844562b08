// Short synthesized sounds: tones, sweeps and noise with an envelope, mixed
// into 16-bit mono samples.
#pragma once

#include <cstdint>
#include <vector>

namespace vtcontent {

constexpr uint32_t kSampleRate = 11025;

enum class Wave { kSine, kSquare, kTriangle, kNoise };

struct Tone {
  double start;     // seconds
  double length;    // seconds
  double freq0;     // Hz at the start
  double freq1;     // Hz at the end (a sweep when it differs)
  Wave wave;
  double volume;    // 0 to 1
  double attack = 0.005;
  double release = 0.03;
};

// The tones mixed, length seconds long.
std::vector<int16_t> Synthesize(const std::vector<Tone>& tones, double length);
// The samples as 8-bit unsigned or 16-bit little-endian PCM bytes.
std::vector<uint8_t> ToPcm8(const std::vector<int16_t>& samples);
std::vector<uint8_t> ToPcm16(const std::vector<int16_t>& samples);

}  // namespace vtcontent
