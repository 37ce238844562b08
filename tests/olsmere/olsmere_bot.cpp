#include "olsmere_bot.h"

#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "worker.h"

namespace olsmere_bot {

namespace {

// Kept between a view point the bot taps or drags to and the field's edges.
constexpr int kTapMargin = 12;
// A step's cell is brought this far inside the field before its worker comes.
constexpr int kLookMargin = 40;
// Calls of Tick after a tap on a skill's button before it is tapped again.
constexpr int kPickWaitTicks = 50;

}  // namespace

Bot::Bot(std::vector<olsmere_level::PLANSTEP> steps) : plan(std::move(steps)) {}

POINT Bot::Screen(POINT view) {
  POINT size = {240, 320};
  if (pTitle) pTitle->GetSize(size);
  return POINT{int(size.x) / 2 + view.x, int(size.y) / 2 + view.y};
}

POINT Bot::ViewOfCell(int mx, int my) {
  COlsmereLevel* level = gOlsmere.level;
  const int sx = gOlsmere.worldWidth / kMaskWidth, sy = gOlsmere.worldHeight / kMaskHeight;
  POINT p = {-gOlsmere.worldWidth / 2 + mx * sx + sx / 2, -gOlsmere.worldHeight / 2 + my * sy + sy / 2};
  if (level) level->WorldToView(&p);
  return p;
}

bool Bot::InField(POINT view, int margin) {
  COlsmereLevel* level = gOlsmere.level;
  if (!level) return false;
  const RECT& box = level->GetViewRect();
  return view.x >= box.left + margin && view.x < box.right - margin && view.y >= box.top + margin &&
         view.y < box.bottom - margin;
}

void Bot::TapView(POINT view) {
  const POINT s = Screen(view);
  vt::headless::Tap(int(s.x), int(s.y));
  taps++;
}

bool Bot::DragToward(POINT view) {
  COlsmereLevel* level = gOlsmere.level;
  if (!level || InField(view, kLookMargin)) return false;
  // A drag for this step that left the view where it was: the limits stop
  // it, and the step is played from where the view stands.
  POINT scroll = {0, 0};
  level->GetScrollPos(&scroll);
  if (dragStep == next && scroll.x == dragFrom.x && scroll.y == dragFrom.y) return false;
  dragStep = next;
  dragFrom = scroll;
  const RECT& box = level->GetViewRect();
  const POINT mid = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  // A drag scrolls by twice the stylus's way, against it: half the distance
  // to the middle, the other way round, brings the point there (the limits
  // may stop it short).
  const int dx = (view.x - mid.x) / 2, dy = (view.y - mid.y) / 2;
  if (dx == 0 && dy == 0) return false;
  // The press lands where no worker stands (a press with a skill picked
  // would give it), the stylus staying inside the field.
  POINT from = mid;
  const int w = box.right - box.left, h = box.bottom - box.top;
  from.x = std::abs(dx) < w / 2 - kTapMargin ? mid.x + dx / 2 : mid.x;
  from.y = std::abs(dy) < h / 2 - kTapMargin ? mid.y + dy / 2 : mid.y;
  for (int tries = 0; tries < 8; tries++) {
    bool clear = true;
    for (CWorker* wk : gOlsmere.workers) {
      if (!wk || !wk->IsActive()) continue;
      const RECT* b = wk->GetBounds();
      if (b && from.x >= b->left - 4 && from.x < b->right + 4 && from.y >= b->top - 4 && from.y < b->bottom + 4)
        clear = false;
    }
    if (clear) break;
    from.y += (tries & 1) ? -(tries + 1) * 6 : (tries + 1) * 6;
  }
  const POINT to = {from.x - dx, from.y - dy};
  const POINT a = Screen(from), b = Screen(to);
  vt::headless::PointerDown(int(a.x), int(a.y));
  vt::headless::PointerMove(int(b.x), int(b.y));
  vt::headless::PointerUp(int(b.x), int(b.y));
  drags++;
  char text[96];
  std::snprintf(text, sizeof text, "drag by (%d, %d) toward step %zu", -dx, -dy, next);
  note = text;
  return true;
}

bool Bot::TapPointOf(CWorker* w, POINT* out) const {
  COlsmereController* c = gOlsmere.controller;
  const RECT* b = w->GetBounds();
  if (!b || !c) return false;
  const int r = c->GetPickRadius();
  // Whether a tap at p picks another worker instead of w: of the workers
  // the tap's box meets, the one drawn highest is picked, the first on a
  // tie. any: whether it meets another at all.
  int index = 0;
  while (index < kMaxWorkers && gOlsmere.workers[index] != w) index++;
  auto takenBy = [&](POINT p, bool any) {
    for (int i = 0; i < kMaxWorkers; i++) {
      CWorker* o = gOlsmere.workers[i];
      if (!o || o == w || !o->IsActive()) continue;
      const RECT* ob = o->GetBounds();
      if (!ob || ob->left >= p.x + r || p.x - r >= ob->right || ob->top >= p.y + r || p.y - r >= ob->bottom) continue;
      if (any || o->GetLevel() > w->GetLevel() || (o->GetLevel() == w->GetLevel() && i < index)) return true;
    }
    return false;
  };
  const POINT mid = {(b->left + b->right) / 2, (b->top + b->bottom) / 2};
  // The middle first, then outward: a point that meets nobody else, else one
  // where w still wins.
  for (int pass = 0; pass < 2; pass++)
    for (int d = 0; d <= (b->right - b->left) / 2 + (b->bottom - b->top) / 2; d++)
      for (int dy = -d; dy <= d; dy++)
        for (int sx = -1; sx <= 1; sx += 2) {
          const int dx = sx * (d - std::abs(dy));
          const POINT p = {mid.x + dx, mid.y + dy};
          if (p.x < b->left || p.x >= b->right || p.y < b->top || p.y >= b->bottom || !InField(p, 1)) continue;
          if (!takenBy(p, pass == 0)) {
            *out = p;
            return true;
          }
        }
  return false;
}

CWorker* Bot::WorkerAt(int mx, int my) const {
  for (CWorker* w : gOlsmere.workers)
    if (w && w->IsActive() && w->GetMaskX() == mx && w->GetMaskY() == my) return w;
  return nullptr;
}

void Bot::Tick() {
  COlsmereController* c = gOlsmere.controller;
  if (!c || !c->IsRunning() || c->HasEnded() || !gOlsmere.level) return;
  // Whether the last tap gave its worker the skill: the count went down, or
  // a second tap of the skill a worker performs ended it.
  if (tapped) {
    const bool given = c->GetCount(tappedSkill) < tappedCount ||
                       (tappedWas == tappedSkill && tapped->GetSkill() != tappedSkill);
    char text[256];
    if (given) {
      std::snprintf(text, sizeof text, "step %zu given at tick %d", next, c->GetTickCount());
      next++;
    } else {
      std::snprintf(text, sizeof text,
                    "step %zu: the tap at tick %d gave nothing to the worker on (%d, %d) (skill %d, was %d, count %d "
                    "of %d, selected %d)",
                    next, c->GetTickCount(), tapped->GetMaskX(), tapped->GetMaskY(), tapped->GetSkill(), tappedWas,
                    c->GetCount(tappedSkill), tappedCount, c->GetSelectedSkill());
      missed++;
      passed = tapped;
    }
    note = text;
    tapped = nullptr;
    return;
  }
  if (next >= plan.size()) return;
  const olsmere_level::PLANSTEP& s = plan[next];
  // The step's cell in view, ahead of its worker.
  if (DragToward(ViewOfCell(s.mx, s.my))) return;
  // The skill picked ahead of the worker: the button's command is taken
  // after the tap, a moment later.
  if (c->GetSelectedSkill() != s.skill) {
    if (!pickedAt || ++sincePick > kPickWaitTicks) {
      TapView(c->GetButtonPosition(s.skill));
      pickedAt = true;
      sincePick = 0;
      note = "skill " + std::to_string(s.skill) + " picked for step " + std::to_string(next);
    }
    return;
  }
  pickedAt = false;
  if (c->GetSaved() < s.saved) return;
  CWorker* w = WorkerAt(s.mx, s.my);
  // A worker the last tap missed is let pass: the next one is tapped.
  if (passed && passed != w) passed = nullptr;
  if (!w || w == passed) return;
  POINT at = {0, 0};
  if (!TapPointOf(w, &at)) {
    note = "step " + std::to_string(next) + ": its worker stands where another would take the tap";
    passed = w;
    return;
  }
  TapView(at);
  tapped = w;
  tappedSkill = s.skill;
  tappedCount = c->GetCount(s.skill);
  tappedWas = w->GetSkill();
}

}  // namespace olsmere_bot
