// The worker: its walk on the collision mask, its skills and its scripts.
#include "worker.h"

#include <gamekit/game_def.h>
#include <gamekit/game_sound.h>
#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include "elevator.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"

namespace {

namespace sr = script_records;


// Rows fallen that a worker survives without floating.
constexpr int kSafeFall = 30;
// Busy ticks after which a second tap with the same skill ends it.
constexpr int kRepeatTicks = 11;
// The mask row on which a worker is lost.
constexpr int kLostRow = 149;
// The cells of a block above the worker's feet, its own included.
constexpr int kBlockHeight = 5;
// The rows of a tunnel dug across.
constexpr int kTunnelHeight = 10;

// Overlay frames: dig down 0-4, dig across 5-9, build 10-19.
constexpr int kFrameDigDown = 0;
constexpr int kFrameDigAcross = 5;
constexpr int kFrameBuild = 10;

// Animation range indices the walk step shows.
constexpr int kAnimStand = 0;
constexpr int kAnimWalk = 1;
constexpr int kAnimFall = 3;
constexpr int kAnimFloat = 15;

QUEUEMSG Sound(UINT id) { return sr::Notify(GC_PLAY_SOUND_AT, id, 0); }
// A script record that calls WorkerAnimCallback with code; this is how a script moves the rules on
// by one step each time it reaches the record.
QUEUEMSG Event(UINT code) { return sr::Callback(&WorkerAnimCallback, code, 0); }

// The seven scripts, made once; every worker starts them and none writes them.
struct WorkerScripts {
  // Has no event record, so this script never calls back into the rules; the worker stays as it is
  // until other code resets it.
  CScriptRecords<3> held{sr::Loop(0), sr::Frames(0x00800099, 0x0080009B, 83), sr::EndLoop()};
  // The death event comes last, so the worker is reported lost only after the fall has been shown
  // and its last frame held.
  CScriptRecords<4> fallDeath{Sound(kSoundFallDeath), sr::Frames(0x00800063, 0x00800066, 166),
                              sr::Frame(0x00800066, 666), Event(WORKER_EV_DIE)};
  // One pass shows seven frames and then lays one step of the stairs.
  CScriptRecords<4> build{sr::Loop(0), sr::Frames(0x00800075, 0x0080007B, 83), Event(WORKER_EV_BUILD),
                          sr::EndLoop()};
  CScriptRecords<6> digDown{sr::Loop(0),
                            sr::Frames(0x0080007C, 0x0080007D, 166),
                            Sound(kSoundDig),
                            sr::Frames(0x0080007E, 0x00800081, 166),
                            Event(WORKER_EV_DIG_DOWN),
                            sr::EndLoop()};
  CScriptRecords<6> digAcross{sr::Loop(0),
                              sr::Frames(0x00800082, 0x00800084, 166),
                              Sound(kSoundDig),
                              sr::Frames(0x00800085, 0x00800087, 166),
                              Event(WORKER_EV_DIG_ACROSS),
                              sr::EndLoop()};
  // No loop and no event: the frames run once, and the block lasts until EndBlock takes its cells
  // out of the mask.
  CScriptRecords<1> block{sr::Frames(0x00800090, 0x00800092, 166)};
  CScriptRecords<5> dismiss{Sound(kSoundDismiss), sr::Frames(0x00800088, 0x0080008C, 166),
                            sr::Frame(0x0080008C, 1000), sr::Frames(0x0080008C, 0x0080008F, 83),
                            Event(WORKER_EV_DIE)};
};

// Made at the first call and kept for the rest of the program, so the references GetWorkerScript
// hands out stay valid while workers play them.
WorkerScripts& Scripts() {
  static WorkerScripts scripts;
  return scripts;
}

COlsmereLevel* Level() { return gOlsmere.level; }
COlsmereController* Controller() { return gOlsmere.controller; }


}  // namespace

// The kAnim constants index this table, so its order matters: 3 must stay the four falling frames
// 0x5C to 0x5F and 15 the single floating frame 0x93. A range inserted in the middle would shift
// them.
const WORKERRANGE kWorkerRanges[kWorkerRangeCount] = {
    {0x00800072, 0x00800072}, {0x00800050, 0x00800055}, {0x00800056, 0x0080005B}, {0x0080005C, 0x0080005F},
    {0x00800060, 0x00800062}, {0x00800063, 0x00800066}, {0x00800067, 0x0080006C}, {0x0080006D, 0x0080006E},
    {0x0080006F, 0x00800072}, {0x00800073, 0x00800074}, {0x00800075, 0x0080007B}, {0x0080007C, 0x00800081},
    {0x00800082, 0x00800087}, {0x00800088, 0x0080008F}, {0x00800090, 0x00800092}, {0x00800093, 0x00800093},
    {0x00800095, 0x00800098}, {0x00800099, 0x0080009B}, {0x0080009C, 0x0080009F},
};

// A value outside the enumeration yields a null script with count 0.
SCRIPTREF GetWorkerScript(WorkerScript which) {
  WorkerScripts& s = Scripts();
  switch (which) {
    case WorkerScript::Held: return s.held.Ref();
    case WorkerScript::FallDeath: return s.fallDeath.Ref();
    case WorkerScript::Build: return s.build.Ref();
    case WorkerScript::DigDown: return s.digDown.Ref();
    case WorkerScript::DigAcross: return s.digAcross.Ref();
    case WorkerScript::Block: return s.block.Ref();
    case WorkerScript::Dismiss: return s.dismiss.Ref();
  }
  return SCRIPTREF{nullptr, 0};
}

CWorker* WorkerFromAnimObj(CAnimObj* obj) { return dynamic_cast<CWorker*>(ViewElementFromAnimObj(obj)); }

// Turns a script event into a call on the worker that plays the script. An object that is no
// worker fails the cast and is ignored.
void WorkerAnimCallback(CAnimObj* obj, UINT code, UINT) {
  CWorker* w = WorkerFromAnimObj(obj);
  if (!w) return;
  switch (code) {
    case WORKER_EV_WALK: w->WalkStep(); break;
    case WORKER_EV_DIG_DOWN: w->DigDownStep(); break;
    case WORKER_EV_DIG_ACROSS: w->DigAcrossStep(); break;
    case WORKER_EV_BUILD: w->BuildStep(); break;
    case WORKER_EV_DIE: w->Die(); break;
    case WORKER_EV_TURN: w->TurnAndWalk(); break;
    default: break;
  }
}

// ---- the worker ----

CWorker::CWorker() : CESprite(pScene ? pScene->GetRoot() : nullptr, kImages, 0, 0, kLevel, 0, kFlags) {}

// Stops the script while the object is still a CWorker, so that no event can reach a worker
// already partly destroyed.
CWorker::~CWorker() { CAnimObj::Stop(); }

void CWorker::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

// No state is tested here: each start method checks the ground, a repeated tap and the skill count
// as it needs, so a tap may well change nothing.
void CWorker::OnClick() {
  COlsmereController* c = Controller();
  if (!c) return;
  switch (c->GetSelectedSkill()) {
    case SKILL_BUILD: StartBuild(); break;
    case SKILL_DIG_DOWN: StartDig(SKILL_DIG_DOWN); break;
    case SKILL_DIG_ACROSS: StartDig(SKILL_DIG_ACROSS); break;
    case SKILL_DISMISS: Dismiss(); break;
    case SKILL_BLOCK: StartBlock(); break;
    case SKILL_FLOAT: StartFloat(); break;
    default: break;
  }
}

// The sprite's position is a view point that moves with scrolling, while cells and mask are looked
// up by world point, so lookups go through this conversion.
POINT CWorker::GetWorldPoint() const {
  POINT p = *GetPosition();
  if (COlsmereLevel* level = Level()) level->ViewToWorld(&p);
  return p;
}

// The mask cell (mx, my) is the worker's real place; this derives the sprite from it, mask to
// world to view. The mirror follows direction too, so call it after a turn as well as after a
// move.
void CWorker::PlaceAtMask() {
  POINT p = MaskPointOf(mx, my);
  if (COlsmereLevel* level = Level()) level->WorldToView(&p);
  SetFlip(direction == kRight ? FLIP_ON : FLIP_OFF, FLIP_OFF);
  SetPosition(p.x, p.y, 0);
}

// The reverse of PlaceAtMask, for skills that start from where the sprite stands. StartDig relies
// on it after shifting the sprite sideways.
void CWorker::TakeMaskCell() {
  const POINT p = GetWorldPoint();
  const POINT m = MaskCellOf(p.x, p.y);
  mx = m.x;
  my = m.y;
}

void CWorker::Play(WorkerScript which) {
  const SCRIPTREF s = GetWorkerScript(which);
  Start(s.script, s.count);
}

// Sets only the place, the direction and the first image, so busy, skill and the fall counters
// must already be clear from Reset. The sprite is not shown here; the first WalkStep that reaches
// SetAnim does that. A start at any x above 0 walks left.
void CWorker::Spawn(int x, int y) {
  active = TRUE;
  const POINT m = MaskCellOf(x, y);
  mx = m.x;
  my = m.y;
  POINT p{x, y};
  if (COlsmereLevel* level = Level()) level->WorldToView(&p);
  SetPosition(p.x, p.y, 0);
  direction = x > 0 ? kLeft : kRight;
  SetAnim(kAnimStand, TRUE, FALSE);
  PlayGameSound(kSoundReleased);
}

// One step of the walk. The order decides who gets the worker: a running skill first, then the
// exit, an elevator, the level objects, and only then the move on the mask. Each of the earlier
// cases returns, so a worker taken by one of them does not also move. After the move come the lost
// row and the fall rule, which compare the new mask cell with the old one.
void CWorker::WalkStep() {
  // A busy worker is moved by its script's events instead; the ticks counted here are what
  // RepeatTap compares with kRepeatTicks.
  if (busy) {
    busyTicks++;
    return;
  }
  COlsmereLevel* level = Level();
  if (!level) return;
  const POINT p = GetWorldPoint();
  // StartDig uses this stored cell later to choose what to dig.
  cell = CellOfPoint(p.x, p.y);
  if (level->IsAtExit(p.x, p.y)) {
    // While busy is set, a WalkStep called from inside WorkerDone would only count a tick; Reset
    // clears it again.
    busy = TRUE;
    if (COlsmereController* c = Controller()) c->WorkerDone(TRUE);
    Reset();
    return;
  }
  int lift = -1;
  // Both rows below must be solid, so a worker still dropping past the floor does not board. If
  // Board refuses, the worker stays put and asks again at the next step.
  if (IsOnGround(TRUE) && level->FindElevator(p.x, p.y, cell, &lift)) {
    CElevator* e = lift >= 0 && lift < kMaxElevators ? gOlsmere.elevators[lift] : nullptr;
    if (e && e->Board(this)) {
      outOfPlay = TRUE;
      Show(FALSE);
    }
    return;
  }
  // Kind 1 plays the held script, kinds 2 and 3 only freeze the worker, and the other results let
  // it walk on.
  switch (level->CheckObjects(p.x, p.y, cell, this)) {
    case 1:
      outOfPlay = TRUE;
      busy = TRUE;
      Play(WorkerScript::Held);
      return;
    case 2:
    case 3:
      outOfPlay = TRUE;
      busy = TRUE;
      return;
    default: break;
  }

  // The move.
  const int ox = mx, oy = my;
  // A free cell under the feet means falling, with no sideways move. Two free rows drop the worker
  // by 2 and a single one by 1, so it lands exactly on the floor.
  const BOOL free1 = IsFreeAt(0, 1);
  const BOOL free2 = IsFreeAt(0, 2);
  if (free1) {
    my += free2 ? 2 : 1;
  } else {
    // Cells outside the mask read as not free, so the mask's edge acts as a wall too high to
    // climb. A climb changes my here and mx further down, within the same step.
    const int s = Side();
    BOOL turned = FALSE;
    if (!IsFreeAt(s, 0)) {
      // A wall: a step of one or two rows is climbed, anything higher turns.
      if (IsFreeAt(s, -1) && my >= 1) my -= 1;
      else if (IsFreeAt(s, -2) && my >= 3) my -= 2;
      else turned = TRUE;
    }
    if (turned) {
      TurnAround();
    } else if (s > 0 ? mx < kMaskWidth - 1 : mx > 0) {
      mx += s;
    } else {
      TurnAround();
    }
  }

  // Returning at once matters: Die has hidden the worker, and SetAnim below would show it again.
  if (my >= kLostRow) {
    Die();
    return;
  }

  // The fall rule.
  int anim = kAnimWalk;
  BOOL advance = TRUE;
  // Only a straight drop counts as falling. Drops of two rows add up to 30 after 15 steps, which
  // is survived; a sixteenth makes 32, which kills a worker that does not float.
  if (mx == ox && my > oy) {
    int d = my - oy;
    fallSteps++;
    if (d >= 2) {
      // Floating takes hold only beyond the safe distance: the drop is cut from two rows to one,
      // and the sound plays once per fall.
      if (fallDistance > kSafeFall && IsFloating()) {
        my = oy + 1;
        d = 1;
        if (!floatSoundPlayed) {
          floatSoundPlayed = TRUE;
          PlayGameSound(kSoundFloat);
        }
        anim = kAnimFloat;
      } else {
        floatSoundPlayed = FALSE;
        anim = kAnimFall;
      }
      // While dropping two rows, or slowed from two to one, the picture changes on odd steps only,
      // half as fast as when walking.
      advance = (fallSteps & 1) != 0;
    }
    fallDistance += d;
  } else {
    // The fall is judged at the first step without a drop. Returning before PlaceAtMask keeps the
    // sprite at the spot where it landed, although mx may have moved on.
    if (fallDistance > kSafeFall && !IsFloating()) {
      outOfPlay = TRUE;
      busy = TRUE;
      Play(WorkerScript::FallDeath);
      return;
    }
    fallDistance = 0;
    fallSteps = 0;
    floatSoundPlayed = FALSE;
  }
  PlaceAtMask();
  SetAnim(anim, advance, TRUE);
}

// Undoes what boarding did in WalkStep, outOfPlay and the hidden sprite, and sends the worker off
// in the opposite direction.
void CWorker::LeaveElevator(int x, int y) {
  active = TRUE;
  outOfPlay = FALSE;
  const POINT m = MaskCellOf(x, y);
  mx = m.x;
  my = m.y;
  TurnAround();
  PlaceAtMask();
  SetAnim(kAnimStand, TRUE, TRUE);
}

// Both flags are needed: outOfPlay makes IsActive fail, so taps are ignored, and busy stops the
// walk.
void CWorker::Hold() {
  outOfPlay = TRUE;
  busy = TRUE;
}

// EndBlock has to come first, because Reset clears blockCells without giving the cells back to the
// mask.
void CWorker::Die() {
  EndBlock();
  if (COlsmereController* c = Controller()) c->WorkerDone(FALSE);
  Reset();
}

// Returns the worker to the state Spawn expects. The float skill goes too, since it lives in
// skillFlags.
void CWorker::Reset() {
  active = FALSE;
  outOfPlay = FALSE;
  busy = FALSE;
  skill = SKILL_NONE;
  fallDistance = 0;
  fallSteps = 0;
  hole = -1;
  step = 0;
  skillFlags = 0;
  floatSoundPlayed = FALSE;
  blockCells = 0;
  CAnimObj::Stop();
  Show(FALSE);
}

BOOL CWorker::IsActive() const { return active && !outOfPlay; }

// Without a level every cell counts as solid, the same answer as outside the mask.
BOOL CWorker::IsFreeAt(int dx, int dy) const {
  COlsmereLevel* level = Level();
  return level ? level->IsFree(mx + dx, my + dy) : FALSE;
}

BOOL CWorker::SetSolidAt(int dx, int dy) {
  COlsmereLevel* level = Level();
  return level ? level->SetMaskBit(mx + dx, my + dy, TRUE) : FALSE;
}

BOOL CWorker::SetClearAt(int dx, int dy) {
  COlsmereLevel* level = Level();
  return level ? level->SetMaskBit(mx + dx, my + dy, FALSE) : FALSE;
}

// With both set the second row down must be solid as well. Starting a skill asks for one row,
// boarding an elevator for two.
BOOL CWorker::IsOnGround(BOOL both) const {
  if (IsFreeAt(0, 1)) return FALSE;
  if (both && IsFreeAt(0, 2)) return FALSE;
  return TRUE;
}

void CWorker::SetAnim(int index, BOOL advance, BOOL show) {
  if (index < 0 || UINT(index) >= kWorkerRangeCount) return;
  const ANIMDIBREC* r = GetRange();
  // Continues from the image shown now, one further when advance is set, and begins at 0 when no
  // range has been set yet.
  const UINT shown = r ? UINT(r->shown) + (advance ? 1u : 0u) : 0u;
  // The first id goes in whole, the last only as its low word: 0x00800055 becomes 0x0055.
  SetRange(kWorkerRanges[index].first, kWorkerRanges[index].last & 0xFFFFu, shown);
  if (show) Show(TRUE);
  Update();
}

// ---- skills ----

BOOL CWorker::GrantSkill(int index) {
  // Callers make their other tests first, so a start that is impossible anyway never reaches
  // UseSkill.
  COlsmereController* c = Controller();
  if (c && c->GetCount(index) > 0) {
    c->UseSkill(index);
    return TRUE;
  }
  PlayGameSound(kSoundRefused);
  return FALSE;
}

BOOL CWorker::CanStartOnGround() const { return IsActive() && IsOnGround(FALSE); }

// TRUE means the tap belonged to the running skill and is used up, even when it came too early to
// end it. Up to 11 busy ticks it is ignored, which keeps a quick double tap from starting and
// ending a skill at once. Ended by tap, a staircase gets the same end, two cells wide and two
// high, as one that BuildStep finds blocked.
BOOL CWorker::RepeatTap(int index) {
  if (skill != index) return FALSE;
  if (busyTicks > kRepeatTicks) {
    if (index == SKILL_BUILD) {
      const int s = Side();
      SetSolidAt(s, 0);
      SetSolidAt(2 * s, 0);
      SetSolidAt(s, -1);
      SetSolidAt(2 * s, -1);
    }
    EndSkill(TRUE, TRUE);
  }
  return TRUE;
}

void CWorker::StartBuild() {
  if (!CanStartOnGround() || RepeatTap(SKILL_BUILD)) return;
  if (!GrantSkill(SKILL_BUILD)) return;
  // Must run before skill is overwritten, since EndBlock acts only while it is SKILL_BLOCK. A
  // blocking worker can therefore become a builder without leaving its wall behind.
  EndBlock();
  const POINT v = *GetPosition();
  // With all overlays in use hole is -1; SetHoleFrame ignores that, so the stairs are still built
  // in the mask, only without a picture.
  if (COlsmereLevel* level = Level()) hole = level->CreateHole(v.x, v.y, kFrameBuild, TRUE, direction == kRight);
  skill = SKILL_BUILD;
  busy = TRUE;
  SetLevel(kBusyLevel);
  TakeMaskCell();
  Play(WorkerScript::Build);
  PlayGameSound(kSoundBuild);
}

// Each event makes two cells solid at foot height and lifts the worker onto them, two cells
// forward and one row up.
void CWorker::BuildStep() {
  COlsmereLevel* level = Level();
  if (!level) return;
  step++;
  PlayGameSound(kSoundBuild);
  // One overlay serves ten steps: it starts at frame 10, steps 1 to 9 show frames 11 to 19, and
  // the tenth step opens a new overlay at frame 10.
  if (step > 9) {
    const POINT v = *GetPosition();
    hole = level->CreateHole(v.x, v.y, kFrameBuild, TRUE, direction == kRight);
    step = 0;
  } else {
    level->SetHoleFrame(hole, step + kFrameBuild);
  }
  const int s = Side();
  SetSolidAt(s, 0);
  SetSolidAt(2 * s, 0);
  // Both cells above the new step must be free. Otherwise they are filled and the worker turns
  // back; at the mask's edge the outside cells read as not free, so building ends there as well.
  if (IsFreeAt(s, -1) && IsFreeAt(2 * s, -1)) {
    mx += 2 * s;
    my -= 1;
  } else {
    SetSolidAt(s, -1);
    SetSolidAt(2 * s, -1);
    EndSkill(TRUE, FALSE);
  }
  if (mx < 0 || mx >= kMaskWidth) {
    EndSkill(TRUE, FALSE);
    mx = mx < 0 ? 0 : kMaskWidth - 1;
  }
  PlaceAtMask();
}

void CWorker::StartDig(int kind) {
  if (kind != SKILL_DIG_DOWN && kind != SKILL_DIG_ACROSS) return;
  if (!CanStartOnGround() || RepeatTap(kind)) return;
  COlsmereLevel* level = Level();
  if (!level) return;
  // direction serves directly as the neighbour index, so kRight and kLeft must match Neighbour's
  // numbering.
  const int below = level->Neighbour(cell, kind == SKILL_DIG_DOWN ? 2 : direction);
  UINT flags = level->GetCellFlags(cell);
  // A worker in an open cell is judged by the cell it would dig into. At the grid's edge that is
  // -1, whose flags are 0, so the dig is refused.
  if (flags & CELL_OPEN) flags = level->GetCellFlags(below);
  if (!(flags & CELL_DIG_TEST)) {
    PlayGameSound(kSoundRefused);
    return;
  }
  if (!GrantSkill(kind)) return;
  EndBlock();
  skill = kind;
  busy = TRUE;
  SetLevel(kBusyLevel);
  // Moves the sprite to the middle of the column, so the shaft runs down the centre of the tile
  // below; its height stays.
  if (kind == SKILL_DIG_DOWN && !(flags & CELL_OPEN) && below >= 0) {
    POINT p = GetWorldPoint();
    p.x = level->CellCentre(below).x;
    level->WorldToView(&p);
    SetPosition(p.x, GetPosition()->y, 0);
  }
  const POINT v = *GetPosition();
  const BOOL mirror = kind == SKILL_DIG_DOWN ? Random(0, 1) != 0 : direction == kRight;
  // Made without a picture: the first dig step shows the first frame, whereas a builder's overlay
  // is visible at once.
  hole = level->CreateHole(v.x, v.y, kind == SKILL_DIG_DOWN ? kFrameDigDown : kFrameDigAcross, FALSE, mirror);
  step = 0;
  TakeMaskCell();
  if (kind == SKILL_DIG_DOWN) {
    // The shaft is five cells wide, mx - 2 to mx + 2, and its first row opens before the script's
    // first event.
    for (int dx = -2; dx <= 2; dx++) SetClearAt(dx, 1);
    Play(WorkerScript::DigDown);
  } else {
    SetClearAt(direction == kRight ? 0 : -1, 0);
    Play(WorkerScript::DigAcross);
  }
}

void CWorker::DigDownStep() {
  COlsmereLevel* level = Level();
  if (!level) return;
  const POINT below = MaskPointOf(mx, my + 1);
  // No flags means a point outside the world or a cell with nothing set; digging ends there with a
  // turn.
  if (level->GetFlagsAt(below.x, below.y) == 0) {
    EndSkill(TRUE, FALSE);
    return;
  }
  for (int dx = -2; dx <= 2; dx++) SetClearAt(dx, 1);
  my++;
  // Each overlay covers ten rows, its five frames appearing at counts 0, 2, 5, 7 and 9. At 10 a
  // new one opens with its first frame already shown, so counting resumes at 1.
  const int s = step++;
  if (s >= 10) {
    const POINT v = *GetPosition();
    hole = level->CreateHole(v.x, v.y, kFrameDigDown, TRUE, Random(0, 1) != 0);
    step = 1;
  } else {
    switch (s) {
      case 0: level->SetHoleFrame(hole, kFrameDigDown); break;
      case 2: level->SetHoleFrame(hole, kFrameDigDown + 1); break;
      case 5: level->SetHoleFrame(hole, kFrameDigDown + 2); break;
      case 7: level->SetHoleFrame(hole, kFrameDigDown + 3); break;
      case 9: level->SetHoleFrame(hole, kFrameDigDown + 4); break;
      default: break;
    }
  }
  // Two free rows below mean the shaft has broken through; the walk takes over and its next step
  // makes the worker fall.
  if (IsFreeAt(0, 1) && IsFreeAt(0, 2)) {
    EndSkill(TRUE, FALSE);
    return;
  }
  if (my >= kMaskHeight) {
    Die();
    return;
  }
  PlaceAtMask();
}

void CWorker::DigAcrossStep() {
  COlsmereLevel* level = Level();
  if (!level) return;
  const int s = Side();
  // Three free cells ahead mean the tunnel is through. The first two strokes skip this test, so a
  // worker that starts a little short of the wall does not stop at once.
  if (step >= 2 && IsFreeAt(s, 0) && IsFreeAt(2 * s, 0) && IsFreeAt(3 * s, 0)) {
    EndSkill(TRUE, FALSE);
    return;
  }
  // Clears the foot row and the nine rows above it, then moves one cell into the gap.
  for (int dy = 0; dy < kTunnelHeight; dy++) SetClearAt(s, -dy);
  mx += s;
  const int before = step++;
  switch (before) {
    case 0: level->SetHoleFrame(hole, kFrameDigAcross); break;
    case 2: level->SetHoleFrame(hole, kFrameDigAcross + 1); break;
    case 5: level->SetHoleFrame(hole, kFrameDigAcross + 2); break;
    case 7: level->SetHoleFrame(hole, kFrameDigAcross + 3); break;
    // The last frame and the next overlay come in the same stroke, so the first overlay lasts ten
    // strokes and later ones nine.
    case 9: {
      level->SetHoleFrame(hole, kFrameDigAcross + 4);
      const POINT v = *GetPosition();
      hole = level->CreateHole(v.x, v.y, kFrameDigAcross, TRUE, direction == kRight);
      step = 1;
      break;
    }
    default: break;
  }
  if (IsFreeAt(0, 1) && IsFreeAt(0, 2)) {
    EndSkill(TRUE, FALSE);
    return;
  }
  // A stroke from column 199 to the right gives 200, outside the mask; the worker turns and is put
  // back on 199.
  if (mx < 0 || mx >= kMaskWidth) {
    EndSkill(TRUE, FALSE);
    mx = mx < 0 ? 0 : kMaskWidth - 1;
  }
  PlaceAtMask();
}

void CWorker::StartBlock() {
  if (!CanStartOnGround() || RepeatTap(SKILL_BLOCK)) return;
  if (!GrantSkill(SKILL_BLOCK)) return;
  EndBlock();
  skill = SKILL_BLOCK;
  busy = TRUE;
  SetLevel(kBusyLevel);
  Play(WorkerScript::Block);
  blockX = mx;
  blockY = my;
  blockCells = 0;
  COlsmereLevel* level = Level();
  // Records only the cells this worker made solid. If the fourth row up was solid already,
  // SetMaskBit answers FALSE and blockCells becomes 0x17, without bit 3. At five rows the wall is
  // too high for other workers to climb, so they turn.
  for (int i = 0; level && i < kBlockHeight; i++)
    if (level->SetMaskBit(blockX, blockY - i, TRUE)) blockCells |= 1u << i;
}

// Frees just the recorded cells, so walls that stood there before remain. Clearing blockCells
// makes a second call harmless.
void CWorker::EndBlock() {
  if (skill != SKILL_BLOCK) return;
  COlsmereLevel* level = Level();
  for (int i = 0; level && i < kBlockHeight; i++)
    if (blockCells & (1u << i)) level->SetMaskBit(blockX, blockY - i, FALSE);
  blockCells = 0;
}

// Leaves skill and busy alone, so floating works beside other skills and lasts until Reset.
void CWorker::StartFloat() {
  if (!CanStartOnGround() || IsFloating()) return;
  if (!GrantSkill(SKILL_FLOAT)) return;
  skillFlags |= kFloats;
}

void CWorker::Dismiss() {
  // The ground is not required, but after more than two falling steps it is too late. The script's
  // last event then calls Die.
  if (!IsActive() || fallSteps > 2) return;
  if (!GrantSkill(SKILL_DISMISS)) return;
  EndBlock();
  skill = SKILL_DISMISS;
  outOfPlay = TRUE;
  busy = TRUE;
  SetLevel(kBusyLevel);
  Play(WorkerScript::Dismiss);
}

// EndBlock needs the old skill value, so it runs before skill is cleared. The overlay stays, since
// the dug or built cells do too.
void CWorker::EndSkill(BOOL reverse, BOOL sound) {
  if (sound) PlayGameSound(kSoundRefused);
  EndBlock();
  busy = FALSE;
  skill = SKILL_NONE;
  step = 0;
  CAnimObj::Stop();
  SetLevel(kLevel);
  if (reverse) TurnAround();
}

// busy must be clear and the direction turned before WalkStep, so that the step made in this same
// call already goes the other way.
void CWorker::TurnAndWalk() {
  skill = SKILL_NONE;
  busy = FALSE;
  step = 0;
  CAnimObj::Stop();
  SetLevel(kLevel);
  TurnAround();
  WalkStep();
}
