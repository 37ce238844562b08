// The processor features that choose the library's wide kernels, found once
// in one place when the library loads. Internal to the library.
#pragma once

namespace cpufeat {

// Whether the 256-bit integer instructions may be used: the processor has
// them and they have not been turned off (UseAvx2).
extern bool g_avx2;
inline bool HasAvx2() { return g_avx2; }

// Whether the 512-bit integer instructions on 16-bit lanes may be used: the
// processor and the system have them, and the wide kernels are on (UseAvx2
// turns both widths off and on together).
extern bool g_avx512bw;
inline bool HasAvx512bw() { return g_avx512bw; }

// Turns the 256-bit kernels (and the 512-bit ones) off (false) or back on
// where the processor has them; answers whether they were on. Not for use
// while other threads draw.
bool UseAvx2(bool on);

}  // namespace cpufeat
