#include "kvd_adpcm.h"

#include <algorithm>

namespace kvd {

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct State {
  int predictor = 0;
  int index = 0;

  int16_t Decode(unsigned nibble) {
    const int step = kStepTable[index];
    int diff = step / 8;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step / 2;
    if (nibble & 1) diff += step / 4;
    index = std::clamp(index + kIndexTable[nibble & 7], 0, 88);
    predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
    return int16_t(predictor);
  }

  unsigned Encode(int sample) {
    const int step = kStepTable[index];
    int diff = sample - predictor;
    unsigned nibble = 0;
    if (diff < 0) {
      nibble = 8;
      diff = -diff;
    }
    if (diff >= step) {
      nibble |= 4;
      diff -= step;
    }
    if (diff >= step / 2) {
      nibble |= 2;
      diff -= step / 2;
    }
    if (diff >= step / 4) nibble |= 1;
    Decode(nibble);  // follow exactly what the decoder will reconstruct
    return nibble;
  }
};

}  // namespace

std::vector<uint8_t> AdpcmEncode(const std::vector<int16_t>& samples, unsigned channels) {
  std::vector<uint8_t> out;
  if (samples.empty()) return out;
  State state[2];
  out.reserve((samples.size() + 1) / 2);
  const bool stereo = channels == 2;
  for (size_t i = 0; i < samples.size(); i += 2) {
    const int first = samples[i];
    const int second = i + 1 < samples.size() ? samples[i + 1] : first;
    const unsigned low = state[0].Encode(first);
    const unsigned high = state[stereo ? 1 : 0].Encode(second);
    out.push_back(uint8_t(low | high << 4));
  }
  return out;
}

}  // namespace kvd
