// The one place that asks the processor what it has.
#include "cpu_features.h"

namespace cpufeat {

namespace {
bool FoundAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // may run before the runtime's own start-up code
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}
// The 512-bit form on 16-bit lanes (the check includes the system's saving
// of the wide registers).
bool FoundAvx512bw() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") != 0;
#else
  return false;
#endif
}
const bool g_foundAvx2 = FoundAvx2();
const bool g_foundAvx512bw = g_foundAvx2 && FoundAvx512bw();
}  // namespace

bool g_avx2 = g_foundAvx2;
bool g_avx512bw = g_foundAvx512bw;

bool UseAvx2(bool on) {
  const bool before = g_avx2;
  g_avx2 = on && g_foundAvx2;
  g_avx512bw = on && g_foundAvx512bw;
  return before;
}

}  // namespace cpufeat
