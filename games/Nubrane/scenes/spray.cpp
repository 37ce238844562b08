// The water jet: its eight scripts and their contact broadcasts.
#include "spray.h"

#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "hero.h"
#include "nubrane_game.h"

namespace {

// One direction's jet: the first of seven frames and whether the pictures
// are mirrored (the right-hand directions mirror the left-hand ones).
struct JetLook {
  UINT firstFrame;
  BYTE mirrored;
};

const JetLook kJetLooks[8] = {
    {0x008200ED, 0},  // up
    {0x00820013, 1},  // right
    {0x00820112, 0},  // down
    {0x00820013, 0},  // left
    {0x00820102, 1},  // up-right
    {0x00820124, 1},  // down-right
    {0x00820124, 0},  // down-left
    {0x00820102, 0},  // up-left
};

constexpr UINT kFrameMs = 60;
constexpr UINT kJetFrames = 7;

// The eight scripts, built once. Straight jets broadcast after the 1st, 2nd,
// 4th, 6th and 7th frame, diagonal ones not after the 7th.
struct JetScripts {
  CScriptRecords<CSpray::kStraightRecords> scripts[8];

  JetScripts() {
    using namespace script_records;
    for (int d = 0; d < 8; d++) {
      const bool straight = d <= DIR_LEFT;
      CScriptRecords<CSpray::kStraightRecords>& r = scripts[d];
      r.Add(Sync(1));
      r.Add(Mirror(kJetLooks[d].mirrored, FALSE));
      for (UINT f = 0; f < kJetFrames; f++) {
        r.Add(Frame(kJetLooks[d].firstFrame + f, kFrameMs));
        const UINT shown = f + 1;
        if (shown == 1 || shown == 2 || shown == 4 || shown == 6 || (shown == 7 && straight))
          r.Add(Callback(CHero::SprayContactCallback));
      }
      r.Add(Visible(0));
    }
  }
};

JetScripts& Jets() {
  static JetScripts jets;
  return jets;
}

}  // namespace

QUEUEMSG** SprayScript(int dir, UINT* count) {
  if (dir < 0 || dir > 7) {
    if (count) *count = 0;
    return nullptr;
  }
  CScriptRecords<CSpray::kStraightRecords>& script = Jets().scripts[dir];
  if (count) *count = script.Count();
  return script.Script();
}

CSpray::CSpray()
    : CESprite(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN),
      target(nullptr) {}

CSpray::~CSpray() = default;

BOOL CSpray::Start(int dir) {
  if (!rec) return FALSE;
  CHero* hero = gNubrane.hero;
  if (hero) {
    // The jet's pictures are anchored where the hero's centre is.
    const POINT at = *hero->CDrawObj::GetPosition();
    CDrawObj::SetPosition(at.x, at.y, 0);
    // The jet is aimed at what the hero approaches. A hero that approaches
    // nothing and was told to spray a piece at once (CanSprayAt) aims at that
    // piece: furniture only lets a jet aimed at it put it out.
    target = hero->GetTargetObject();
    if (!target) target = hero->GetSprayTarget();
  } else {
    target = nullptr;
  }
  UINT count = 0;
  QUEUEMSG** script = SprayScript(dir, &count);
  if (!script) return FALSE;
  CAnimObj::Start(script, count);
  return TRUE;
}
