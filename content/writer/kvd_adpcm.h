// IMA ADPCM encoder for sound records: one continuous stream per sound, no
// block headers, each channel starting at predictor 0 and step index 0.
#pragma once

#include <cstdint>
#include <vector>

namespace kvd {

// Encodes 16-bit samples. Mono: two samples a byte, the first in the low
// nibble (an odd count is padded with the last sample). Stereo (interleaved
// left, right): one frame a byte, left in the low nibble, right in the high
// one (a last half frame is padded with its left sample).
std::vector<uint8_t> AdpcmEncode(const std::vector<int16_t>& samples, unsigned channels);

}  // namespace kvd
