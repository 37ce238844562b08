#include <quarrin/adpcm.h>

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

void Put16(BYTE* out, SHORT v) {
  out[0] = BYTE(UINT(v) & 0xFF);
  out[1] = BYTE((UINT(v) >> 8) & 0xFF);
}

}  // namespace

SHORT AdpcmDecodeNibble(ADPCMSTATE& state, UINT nibble) {
  if (state.index < 0) state.index = 0;
  if (state.index > 88) state.index = 88;
  const int step = kStepTable[state.index];
  int diff = step / 8;
  if (nibble & 4) diff += step;
  if (nibble & 2) diff += step / 2;
  if (nibble & 1) diff += step / 4;
  state.index += kIndexTable[nibble & 7];
  if (state.index < 0) state.index = 0;
  if (state.index > 88) state.index = 88;
  int p = (nibble & 8) ? state.predictor - diff : state.predictor + diff;
  if (p < -32768) p = -32768;
  if (p > 32767) p = 32767;
  state.predictor = p;
  return SHORT(p);
}

void AdpcmDecode(const BYTE* in, UINT n, UINT channels, BYTE* out) {
  ADPCMSTATE left = {0, 0};
  ADPCMSTATE right = {0, 0};
  ADPCMSTATE& second = channels == 2 ? right : left;
  for (UINT i = 0; i < n; ++i) {
    Put16(out, AdpcmDecodeNibble(left, in[i] & 0x0F));
    Put16(out + 2, AdpcmDecodeNibble(second, in[i] >> 4));
    out += 4;
  }
}
