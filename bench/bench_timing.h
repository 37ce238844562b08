// Timing shared by the benchmarks that measure a function beside its peers.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The least time in ns of one call of each function, the functions taking
// turns over the rounds (so that a busy spell of the machine falls on all of
// them alike); each turn makes calls calls.
inline std::vector<double> TimesInTurns(int rounds, int calls, const std::vector<std::function<void()>>& fns) {
  std::vector<double> best(fns.size(), 1e30);
  for (int r = 0; r < rounds; ++r)
    for (size_t f = 0; f < fns.size(); ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) fns[f]();
      const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - t0;
      best[f] = std::min(best[f], t.count() / calls);
    }
  return best;
}
