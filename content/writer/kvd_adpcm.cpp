#include "kvd_adpcm.h"

#include <kvd/format.h>

namespace kvd {

namespace {

// The encoder follows the decoder's state exactly, so that each code is
// chosen from what the decoder will have reconstructed.
struct State : ImaState {
  unsigned Encode(int sample) {
    const int step = kImaStepTable[index];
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
