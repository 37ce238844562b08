// The ticks of a game's frame benchmark, counted apart: a tick in which the
// game draws a frame to present (the player's frame) and a quiet one (the
// clock, the queue and the service pass with nothing to show). Most 16 ms
// ticks present nothing, so the mean over all of them says little about the
// frame the player sees.
//
// A tick draws a frame when the screen changes in it: either the backend
// presented in it (its trace line "present ...") what the tick drew before
// the queue ran empty, or the tick leaves the screen changed for the next
// tick's queue to present (the changed area is looked at and put back as it
// was). A present of what the tick before left is that tick's frame.
#pragma once

#include <benchmark/benchmark.h>
#include <vt/headless.h>
#include <vt/testing.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

class CFrameTicks {
 public:
  // Times one tick and counts it by what it did.
  template <class Tick>
  void Time(Tick&& tick) {
    const auto t0 = std::chrono::steady_clock::now();
    tick();
    Add(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
  }
  // A tick of ns just done (timed by the caller); the trace is cleared for
  // the next one.
  void Add(double ns) {
    bool presented = false;
    for (const std::string& line : vt::headless::Trace()) presented = presented || line.rfind("present ", 0) == 0;
    vt::headless::ClearTrace();
    const bool left = LeftChanged();
    (left || (presented && !leftBefore_) ? frames_ : quiet_).push_back(ns);
    leftBefore_ = left;
  }

  // Counters: the frame tick's and the quiet tick's median and least time in
  // µs, and the share of ticks that draw a frame.
  void Report(benchmark::State& state) const {
    Put(state, "frame tick us", frames_);
    Put(state, "quiet tick us", quiet_);
    const size_t all = frames_.size() + quiet_.size();
    if (all) state.counters["frame ticks %"] = 100.0 * double(frames_.size()) / double(all);
  }

 private:
  static bool LeftChanged() {
    RECT changed;
    if (!vt::ScreenTakeDirty(&changed)) return false;
    vt::ScreenInvalidate(changed);
    return true;
  }
  static void Put(benchmark::State& state, const char* name, std::vector<double> ns) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    state.counters[std::string(name) + " median"] = ns[ns.size() / 2] / 1000.0;
    state.counters[std::string(name) + " min"] = ns.front() / 1000.0;
  }

  std::vector<double> frames_, quiet_;
  bool leftBefore_ = false;
};
