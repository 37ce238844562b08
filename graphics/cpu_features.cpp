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
const bool g_foundAvx2 = FoundAvx2();
}  // namespace

bool g_avx2 = g_foundAvx2;

bool UseAvx2(bool on) {
  const bool before = g_avx2;
  g_avx2 = on && g_foundAvx2;
  return before;
}

}  // namespace cpufeat
