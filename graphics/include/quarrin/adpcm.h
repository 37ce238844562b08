// IMA ADPCM decoding of sound records: one continuous stream, no block
// headers, each channel starting at predictor 0 and step index 0.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

// The decoder state of one channel.
struct ADPCMSTATE {
  int predictor;  // last sample, -32768 ... 32767
  int index;      // into the step table, 0 ... 88
};

// One 4-bit code: the next sample of the channel whose state is given.
QUARRIN_API SHORT AdpcmDecodeNibble(ADPCMSTATE& state, UINT nibble);

// Decodes n bytes into 4 × n bytes of 16-bit little-endian PCM. Each byte
// gives two samples, its low nibble first: in a mono stream both are samples
// of the one channel; with 2 channels the low nibble is the left sample and
// the high nibble the right one, each channel with its own state.
QUARRIN_API void AdpcmDecode(const BYTE* in, UINT n, UINT channels, BYTE* out);
