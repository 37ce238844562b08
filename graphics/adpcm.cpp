/*
 * Expands 4-bit IMA ADPCM to 16-bit PCM, one nibble on the caller's state or a whole buffer from
 * fresh state.
 */
#include <quarrin/adpcm.h>

#include <kvd/format.h>

namespace {

void Put16(BYTE* out, SHORT v) { kvd::Wr16(out, WORD(v)); }

}  // namespace

SHORT AdpcmDecodeNibble(ADPCMSTATE& state, UINT nibble) {
  kvd::ImaState s{state.predictor, state.index};
  const SHORT v = s.Decode(nibble);
  state.predictor = s.predictor;
  state.index = s.index;
  return v;
}

// out needs 4 * n bytes: each input byte yields two samples, low nibble first, a left/right pair
// in stereo or two successive samples otherwise.
void AdpcmDecode(const BYTE* in, UINT n, UINT channels, BYTE* out) {
  kvd::ImaState left, right;
  kvd::ImaState& second = channels == 2 ? right : left;
  for (UINT i = 0; i < n; ++i) {
    Put16(out, left.Decode(in[i] & 0x0F));
    Put16(out + 2, second.Decode(in[i] >> 4));
    out += 4;
  }
}
