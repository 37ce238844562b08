// Timing shared by the benchmarks that measure a function beside its peers.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The middle of the values (the mean of the two middle ones for an even
// count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// How busy the machine is: the one-minute mean of runnable tasks
// (/proc/loadavg), -1 where it cannot be read.
inline double MachineLoad() {
  double one = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &one) != 1) one = -1;
    std::fclose(f);
  }
  return one;
}
