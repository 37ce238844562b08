/*
 * Mixes tones by addition into a buffer of doubles, then clamps and scales the sum to 16-bit
 * samples, which ToPcm8 and ToPcm16 turn into bytes.
 */
#include <vtcontent/synth.h>

#include <algorithm>
#include <cmath>

namespace vtcontent {

std::vector<int16_t> Synthesize(const std::vector<Tone>& tones, double length) {
  const size_t n = size_t(length * kSampleRate);
  std::vector<double> mix(n, 0.0);
  // The fixed seed makes every call repeatable; noise tones share the sequence, so their order
  // matters.
  uint32_t noise = 0x12345678u;
  for (const Tone& t : tones) {
    double phase = 0;
    const size_t first = size_t(t.start * kSampleRate);
    const size_t count = size_t(t.length * kSampleRate);
    for (size_t i = 0; i < count && first + i < n; ++i) {
      const double at = double(i) / kSampleRate;
      const double f = t.freq0 + (t.freq1 - t.freq0) * (at / t.length);
      // Summing the frequency step by step keeps the wave continuous during a sweep.
      phase += f / kSampleRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (t.wave) {
        case Wave::kSine: v = std::sin(2 * M_PI * phase); break;
        case Wave::kSquare: v = phase < 0.5 ? 0.6 : -0.6; break;
        case Wave::kTriangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::kNoise:
          noise = noise * 1664525u + 1013904223u;
          v = double(int32_t(noise) >> 16) / 32768.0;
          break;
      }
      double env = 1.0;
      if (at < t.attack) env = at / t.attack;
      const double left = t.length - at;
      // The smaller of the two ramps wins where attack and release overlap.
      if (left < t.release) env = std::min(env, left / t.release);
      mix[first + i] += v * env * t.volume;
    }
  }
  std::vector<int16_t> out(n);
  // Clamping comes first, so loud overlaps flatten at 30000 and cannot wrap around.
  for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::clamp(mix[i], -1.0, 1.0) * 30000);
  return out;
}

std::vector<uint8_t> ToPcm8(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size());
  // Signed becomes unsigned around 128: -32768 gives 0, 0 gives 128, 32767 gives 255.
  for (int16_t s : samples) out.push_back(uint8_t((s >> 8) + 128));
  return out;
}

std::vector<uint8_t> ToPcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    out.push_back(uint8_t(s & 0xFF));
    out.push_back(uint8_t((uint16_t(s) >> 8) & 0xFF));
  }
  return out;
}

}  // namespace vtcontent
