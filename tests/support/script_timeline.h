// A script's run as the player sees it, on the virtual clock: every change
// of the pictures a sprite shows (or its hiding), every sound of the game's
// file and every change of state a test names, each at its millisecond from
// the start. The tables of the tests write what a script should show as its
// records (frames, a held picture, a list, a wait, a sound, a mark), and
// Expected spells them out into the same form, so a run and a table compare
// line by line.
#pragma once

#include <gtest/gtest.h>
#include <quarrin/draw_dib.h>
#include <quarrin/draw_obj.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/headless.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "title_run.h"

namespace script_timeline {

// A script started now runs its first record at the scene's next pass: a
// millisecond later on a watch's clock.
constexpr int kFirstPass = 1;

// One thing seen, at ms from the start.
struct Seen {
  int at;
  std::string what;
  bool operator==(const Seen& o) const { return at == o.at && what == o.what; }
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) { return out << s.at << " " << s.what; }

inline std::string Hex(UINT id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", id);
  return text;
}

// What a list of pictures reads as.
inline std::string Pictures(const std::vector<UINT>& ids) {
  std::string out = "show";
  for (UINT id : ids) out += " " + Hex(id);
  return out;
}
inline std::string SoundOf(UINT id) { return "sound " + Hex(id); }

// A record of a table: frames first..last at ms each, a list of pictures
// held for ms, a wait of ms, a sound, or a mark (a change of state the test
// watches, named by the test).
struct Rec {
  enum Kind { Frames, Ids, Wait, Speed, Steps, Sound, Mark, Hide } kind;
  UINT first = 0, last = 0;
  std::vector<UINT> ids;
  int ms = 0;
  std::string mark;
};

inline Rec Frames(UINT first, UINT last, int ms) { return Rec{Rec::Frames, first, last, {}, ms, {}}; }
inline Rec Image(UINT id, int ms) { return Rec{Rec::Ids, 0, 0, {id}, ms, {}}; }
inline Rec List(std::initializer_list<UINT> ids, int ms) { return Rec{Rec::Ids, 0, 0, ids, ms, {}}; }
inline Rec Wait(int ms) { return Rec{Rec::Wait, 0, 0, {}, ms, {}}; }
// A speed record's frame time: the next pictures wait that long first.
inline Rec Speed(int ms) { return Rec{Rec::Speed, 0, 0, {}, ms, {}}; }
// A move of n steps, one every ms, the first at once: a mark named what at
// each step.
inline Rec Steps(int n, int ms, const std::string& what) { return Rec{Rec::Steps, UINT(n), 0, {}, ms, what}; }
inline Rec Sound(UINT id) { return Rec{Rec::Sound, id, id, {}, 0, {}}; }
inline Rec Mark(const std::string& what) { return Rec{Rec::Mark, 0, 0, {}, 0, what}; }
inline Rec Hide() { return Rec{Rec::Hide, 0, 0, {}, 0, {}}; }

// The records of a sprite's script (label the sprite's) spelled out from ms
// start, passes times (an endless script's loop), up to ms end (-1: all); a
// picture shown again unchanged is no change, of two pictures in one
// millisecond only the later is seen, and a mark is seen once in a
// millisecond. shown is the list shown before the start.
inline std::vector<Seen> Expected(const std::string& label, const std::vector<Rec>& records, int passes,
                                  int end = -1, int start = 0, std::vector<UINT> shown = {}) {
  std::vector<Seen> out;
  int t = start;
  int due = start;  // the next picture's earliest time
  bool hidden = false;
  auto add = [&](const std::string& what) {
    if (end < 0 || t < end) out.push_back(Seen{t, what});
  };
  // A mark is seen once a millisecond however often its change comes.
  auto mark = [&](const std::string& what) {
    for (size_t i = out.size(); i-- > 0 && out[i].at == t;)
      if (out[i].what == what) return;
    add(what);
  };
  // The last picture's time and place in out, and what was shown before it:
  // a picture held no time is replaced within its millisecond, and a watch
  // that looks once a millisecond sees only the later one.
  int lastAt = -1;
  size_t lastIndex = 0;
  std::vector<UINT> shownBefore;
  bool hiddenBefore = false;
  auto show = [&](const std::vector<UINT>& ids) {
    if (lastAt == t) {
      out.erase(out.begin() + long(lastIndex));
      shown = shownBefore;
      hidden = hiddenBefore;
      lastAt = -1;
    }
    if (ids != shown || hidden) {
      shownBefore = shown;
      hiddenBefore = hidden;
      if (end < 0 || t < end) {
        lastAt = t;
        lastIndex = out.size();
      }
      add(label + " " + Pictures(ids));
    }
    shown = ids;
    hidden = false;
  };
  for (int pass = 0; pass < passes; pass++)
    for (const Rec& r : records) switch (r.kind) {
        case Rec::Frames:
          t = std::max(t, due);
          for (UINT id = r.first; id <= r.last; id++) {
            show({id});
            t += r.ms;
          }
          due = t;
          break;
        case Rec::Ids:
          t = std::max(t, due);
          show(r.ids);
          due = t += r.ms;
          break;
        case Rec::Wait: due = t += r.ms; break;
        case Rec::Speed: due = t + r.ms; break;
        case Rec::Steps:
          for (UINT i = 0; i < r.first; i++) {
            if (i > 0) t += r.ms;
            mark(r.mark);
          }
          break;
        case Rec::Sound: add(SoundOf(r.first)); break;
        case Rec::Mark: mark(r.mark); break;
        case Rec::Hide:
          if (!hidden) add(label + " hidden");
          hidden = true;
          lastAt = -1;
          break;
      }
  return out;
}

// Several runs' things in one list, by time.
inline std::vector<Seen> Join(std::initializer_list<std::vector<Seen>> runs) {
  std::vector<Seen> out;
  for (const std::vector<Seen>& r : runs) out.insert(out.end(), r.begin(), r.end());
  std::stable_sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.at < b.at; });
  return out;
}

// Every thing expected was seen once, at its time (or up to late ms after
// it), and nothing else was seen.
inline ::testing::AssertionResult SameRun(const std::vector<Seen>& expected, const std::vector<Seen>& got,
                                          int late = 0) {
  std::vector<bool> used(got.size(), false);
  std::string missing;
  for (const Seen& e : expected) {
    bool found = false;
    for (size_t i = 0; i < got.size() && !found; i++)
      if (!used[i] && got[i].what == e.what && got[i].at >= e.at && got[i].at <= e.at + late) used[i] = found = true;
    if (!found) missing += "\n  " + std::to_string(e.at) + " " + e.what;
  }
  std::string extra;
  for (size_t i = 0; i < got.size(); i++)
    if (!used[i]) extra += "\n  " + std::to_string(got[i].at) + " " + got[i].what;
  if (missing.empty() && extra.empty()) return ::testing::AssertionSuccess();
  std::string all;
  for (const Seen& g : got) all += "\n  " + std::to_string(g.at) + " " + g.what;
  return ::testing::AssertionFailure() << "expected but not seen:" << missing << "\nseen but not expected:" << extra
                                       << "\nthe run:" << all;
}

// Watches sprites' pictures, visibility and mirror, the sounds a take gives
// and the marks a test names, one millisecond at a time.
class Watch {
 public:
  // sounds: the sounds heard since the last call (those the test looks
  // at); clock: the time in ms;
  // advance: the clock moved on by a millisecond (or a little more, should
  // the scene's wait move it on).
  Watch(std::function<std::vector<UINT>()> sounds, std::function<DWORD()> clock, std::function<void()> advance)
      : sounds(std::move(sounds)), clock(std::move(clock)), advance(std::move(advance)), start(this->clock()) {}
  // A sprite whose pictures are seen as "label show ..." and "label
  // hidden", its horizontal mirror as "label mirrored" and "label
  // unmirrored", and with upDown its vertical mirror too, as "label upside
  // down" and "label upright".
  void Sprite(const std::string& label, CDrawDib* part, bool upDown = false) {
    parts.push_back(Part{label, part, {}, false, false, upDown, false});
    Look(parts.back(), false);
  }
  // A mark whenever the draw part's position changes (a move's step).
  void Moves(const std::string& what, CDrawObj* part) {
    Marks(what, [part, last = *part->GetPosition()]() mutable {
      const POINT now = *part->GetPosition();
      const bool moved = now.x != last.x || now.y != last.y;
      last = now;
      return moved;
    });
  }
  // Something done now (a tap, a step), and what it changed seen at once.
  void Act(const std::function<void()>& act) {
    act();
    Look(true);
  }
  // A change of state to name when test() turns true (and again whenever it
  // turns true after being false).
  void Marks(const std::string& what, std::function<bool()> test) {
    const bool on = test();
    marks.push_back({what, std::move(test), on});
  }
  // The clock run for ms, looking after every millisecond.
  void Run(int ms) {
    const int end = now + ms;
    while (now < end) {
      advance();
      now = int(clock() - start);
      Look(true);
    }
  }
  // Runs until done() or ms; TRUE when done.
  bool RunUntil(const std::function<bool()>& done, int ms) {
    const int end = now + ms;
    while (now < end && !done()) Run(1);
    return done();
  }
  const std::vector<Seen>& Got() const { return seen; }
  int Now() const { return now; }

 private:
  struct Part {
    std::string label;
    CDrawDib* part;
    std::vector<UINT> shown;
    bool wasVisible;
    bool mirrored;
    bool upDown;  // the vertical mirror watched too
    bool upsideDown;
  };
  void Look(Part& p, bool record) {
    const bool visible = static_cast<CDrawObj*>(p.part)->IsVisible() != FALSE;
    UINT ids[8] = {};
    const UINT n = p.part->GetIds(ids);
    const std::vector<UINT> list(ids, ids + (n > 8 ? 8 : n));
    if (record && visible && (list != p.shown || !p.wasVisible))
      seen.push_back(Seen{now, p.label + " " + Pictures(list)});
    if (record && !visible && p.wasVisible) seen.push_back(Seen{now, p.label + " hidden"});
    const bool mirrored = (static_cast<CDrawObj*>(p.part)->GetFlip() & 1) != 0;
    if (record && mirrored != p.mirrored) seen.push_back(Seen{now, p.label + (mirrored ? " mirrored" : " unmirrored")});
    const bool upsideDown = (static_cast<CDrawObj*>(p.part)->GetFlip() >> 8) != 0;
    if (record && p.upDown && upsideDown != p.upsideDown)
      seen.push_back(Seen{now, p.label + (upsideDown ? " upside down" : " upright")});
    p.shown = list;
    p.wasVisible = visible;
    p.mirrored = mirrored;
    p.upsideDown = upsideDown;
  }
  // Records what changed since the last look (at the start only takes it in).
  void Look(bool record) {
    for (UINT id : sounds())
      if (record) seen.push_back(Seen{now, SoundOf(id)});
    for (Part& p : parts) Look(p, record);
    for (MarkRec& m : marks) {
      const bool on = m.test();
      if (record && on && !m.was) seen.push_back(Seen{now, m.what});
      m.was = on;
    }
  }
  struct MarkRec {
    std::string what;
    std::function<bool()> test;
    bool was;
  };
  std::function<std::vector<UINT>()> sounds;
  std::function<DWORD()> clock;
  std::function<void()> advance;
  DWORD start;
  std::vector<Part> parts;
  std::vector<MarkRec> marks;
  std::vector<Seen> seen;
  int now = 0;
};

// A watch on the headless backend's virtual clock: each millisecond the
// current scene services its scripts until they wait (a script's records
// that take no time run in that millisecond), without pumping messages, so
// the clock moves by exactly one millisecond a look.
inline Watch OnTheClock(std::function<std::vector<UINT>()> sounds) {
  return Watch(std::move(sounds), [] { return vt::headless::Now(); },
               [] {
                 vt::headless::Advance(1);
                 for (int k = 0; k < 8 && pScene; k++) pScene->Service();
               });
}

// As OnTheClock, with the messages waiting (the commands the scene's timers
// post, the messages it posts to itself) dispatched before the clock moves
// on, for a run that a timer or a posted message carries on. The look that
// finds the queue empty is what moves the headless clock on by a
// millisecond (its idle step).
inline Watch OnTheClockWithMessages(std::function<std::vector<UINT>()> sounds) {
  return Watch(std::move(sounds), [] { return vt::headless::Now(); },
               [] {
                 const DWORD before = vt::headless::Now();
                 vttest::PumpMessages();
                 if (vt::headless::Now() == before) vt::headless::Advance(1);
                 for (int k = 0; k < 8 && pScene; k++) pScene->Service();
               });
}

}  // namespace script_timeline
