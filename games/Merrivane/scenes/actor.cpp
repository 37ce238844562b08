// The figures' moves, scripts and display hook.
#include "actor.h"

#include <gamekit/game_def.h>
#include <gamekit/script_array.h>
#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/title.h>


#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "runner.h"

namespace {

using script_records::Callback;
using script_records::EndLoop;
using script_records::Frame;
using script_records::Frames;
using script_records::Jump;
using script_records::Loop;
using script_records::Mirror;
using script_records::Notify;
using script_records::Range;
using script_records::Visible;
using script_records::Wait;

constexpr UINT kLandingSound = 0x0185000D;
// Room for one list. The longest, ClimbOut, has 7 records; neither the filling in MakeSharedLists
// nor the copy in BuildScripts checks the bound, so a list of more than 8 needs this raised first.
constexpr UINT kMaxRecords = 8;

// A run of images of the figure's group stepped with the moves.
QUEUEMSG Images(WORD first, WORD last) { return Range(0, first, first, last); }
// Every callback record leads to the same function and only the code tells them apart; the second
// value is a filler.
QUEUEMSG Event(UINT code) { return Callback(&ActorAnimCallback, code, 0); }

// The shared records, made once and never written afterwards.
struct SharedRecords {
  QUEUEMSG standFirst = Frames(0, 2, 250), standBack = Frames(2, 0, 250), standLast = Frame(1, 83);
  QUEUEMSG loop4 = Loop(4), loopEndless = Loop(0), endLoop = EndLoop();
  QUEUEMSG hang = Frame(19, 83);
  QUEUEMSG landSound = Notify(GC_PLAY_SOUND_AT, kLandingSound, 1);
  QUEUEMSG landImages = Images(27, 29), walkImages = Images(3, 10), upImages = Images(11, 14),
           downImages = Images(15, 18), ropeImages = Images(19, 26), outImages = Images(37, 40);
  QUEUEMSG digImages = Frames(40, 42, 83);
  QUEUEMSG still0 = Frame(0, 83), sit = Frame(30, 83);
  QUEUEMSG wait250 = Wait(250), wait1000 = Wait(1000), wait3000 = Wait(3000);
  QUEUEMSG crouchDown = Frames(31, 32, 41), crouchHeld = Frame(32, 83), crouchUp = Frames(32, 31, 41);
  QUEUEMSG dieImages = Frames(43, 49, 166), throwImages = Frames(31, 33, 166);
  QUEUEMSG unmirrored = Mirror(FALSE, FALSE), hideImages = Frames(37, 39, 166), invisible = Visible(0);
  QUEUEMSG outOfSpot = Frames(33, 36, 166);
  QUEUEMSG toStanding{};  // a jump into the shared standing list (set when the lists are made)
  // Filled from 1 to 16, so ev[12] carries 12000; slot 0 stays blank.
  QUEUEMSG ev[17] = {};   // the callbacks, by code / 1000
};

// One animation as pointers, not copies: a record may stand in several lists, and BuildScripts can
// recognise a template by its address.
struct SharedList {
  QUEUEMSG* records[kMaxRecords];
  UINT count;
};

// Also the mark that the lists are made: null until the first figure builds its scripts.
SharedRecords* gShared = nullptr;
SharedList gLists[kActorAnimCount];

// The 23 shared lists; the template records stand in for each figure's own.
void MakeSharedLists() {
  // Later figures find the lists ready. The records are static because every figure's script
  // arrays keep pointing at them.
  if (gShared) return;
  static SharedRecords shared;
  gShared = &shared;
  SharedRecords& s = shared;
  for (UINT code = 1; code <= 16; code++) s.ev[code] = Event(code * 1000);
  ACTORRECORDS& t = gActorTemplates;
  auto set = [](ActorAnim a, std::initializer_list<QUEUEMSG*> records) {
    SharedList& l = gLists[UINT(a)];
    l.count = 0;
    for (QUEUEMSG* r : records) l.records[l.count++] = r;
  };
  set(ActorAnim::Stand, {&t.flip, &s.loop4, &s.standFirst, &s.standBack, &s.endLoop, &s.standLast});
  // Has to follow the Stand list, whose count (6) goes into the jump. The jump enters the shared
  // list, which holds the template's facing record and not the figure's; that one keeps the
  // facing, so a figure that dug to the left still stands facing left.
  s.toStanding = Jump(gLists[0].records, gLists[0].count);
  set(ActorAnim::Hang, {&s.hang});
  set(ActorAnim::FallStart, {&t.speed, &t.flip, &t.walk, &s.ev[8]});
  set(ActorAnim::Land, {&s.landSound, &s.landImages, &t.speed, &t.landing, &s.ev[2]});
  set(ActorAnim::EnemyLand, {&s.landImages, &t.speed, &t.landing, &s.ev[2]});
  set(ActorAnim::Walk, {&s.walkImages, &t.speed, &t.flip, &t.walk, &s.ev[1]});
  set(ActorAnim::WalkSpare, {&s.walkImages, &t.speed, &t.flip, &t.walk, &s.ev[7]});
  set(ActorAnim::ClimbUp, {&s.upImages, &t.speed, &t.flip, &t.climb, &s.ev[5]});
  set(ActorAnim::ClimbDown, {&s.downImages, &t.speed, &t.flip, &t.climb, &s.ev[5]});
  set(ActorAnim::ClimbSpare, {&s.landImages, &t.speed, &t.flip, &t.climb, &s.ev[5]});
  set(ActorAnim::Rope, {&s.ropeImages, &t.speed, &t.flip, &t.walk, &s.ev[6]});
  set(ActorAnim::Dig, {&t.flip, &t.walk, &s.digImages, &s.ev[3], &s.toStanding});
  set(ActorAnim::Wait, {&s.still0, &s.wait250, &s.ev[1]});
  set(ActorAnim::Dead, {&s.wait3000, &s.ev[9]});
  set(ActorAnim::ClimbOut, {&s.outImages, &t.speed, &t.flip, &t.climb, &s.walkImages, &t.walk, &s.ev[10]});
  set(ActorAnim::InHole, {&s.sit, &s.sit, &s.still0, &s.wait3000, &s.ev[11]});
  set(ActorAnim::OnFloor, {&s.sit, &s.sit, &s.still0, &s.ev[12]});
  set(ActorAnim::Crouch, {&s.crouchDown, &s.loopEndless, &s.crouchHeld, &s.endLoop});
  set(ActorAnim::StandUp, {&s.crouchUp, &s.ev[14]});
  set(ActorAnim::Die, {&s.dieImages, &s.wait1000, &s.ev[15]});
  set(ActorAnim::Throw, {&s.throwImages, &s.ev[16]});
  set(ActorAnim::Hide, {&s.unmirrored, &s.hideImages, &s.invisible});
  set(ActorAnim::Unhide, {&s.unmirrored, &s.outOfSpot, &s.toStanding});
}

CMerrivaneLevel* Board() { return gWorld.board; }

BOOL IsZero(POINT p) { return p.x == 0 && p.y == 0; }

// The commands the input step keeps as the held one: the stop and the eight
// directions (not the digs, the releases, the position reports, 3 or 7).
BOOL IsHeldCommand(int c) { return c >= ACTOR_CMD_STOP && c <= ACTOR_CMD_DOWN_LEFT && c != 3 && c != 7; }

}  // namespace

// The values follow the field order of ACTORRECORDS. The step counts 8 and 12 are only starting
// values: CopyTemplates replaces them in each figure's copy.
ACTORRECORDS gActorTemplates = {
    script_records::Speed(72, 72),
    script_records::Move(0, 0, 8, TRUE, TRUE),
    script_records::Move(0, 0, 12, TRUE, TRUE),
    script_records::Move(0, 0, 8, TRUE, TRUE),
    script_records::Move(0, 0, 8, TRUE, TRUE),
    script_records::Offset(0, 0, TRUE),
    // Keeps the facing until a move sets it: the shared standing list shows
    // the figure as it stands.
    script_records::Flip(FLIP_KEEP, FLIP_KEEP),
};

// Changes only the templates. A figure made earlier keeps its old values until PlaceAt or Remove
// copies them again.
void ResetActorTemplates() {
  ACTORRECORDS& t = gActorTemplates;
  const UINT step = UINT(GetStepTime(72));
  t.speed.speed.speed = step;
  t.speed.speed.motion = step;
  // Relative, because SetMove is given distances from where the figure stands, not positions.
  for (QUEUEMSG* m : {&t.spare, &t.landing, &t.walk, &t.climb}) {
    m->move.relative = 1;
    m->move.bySpeed = 1;
  }
  t.offset = script_records::Offset(0, 0, TRUE);
}

CActor* ActorFromAnimObj(CAnimObj* obj) { return dynamic_cast<CActor*>(ViewElementFromAnimObj(obj)); }

// Turns the end of a script into the figure's next action. The handlers usually start another
// script on the same object, and that chain keeps a figure moving without a timer of its own.
void ActorAnimCallback(CAnimObj* obj, UINT event, UINT) {
  CActor* a = ActorFromAnimObj(obj);
  if (!a) return;
  switch (event) {
    // All five mean that the figure is free to move again; NextStep is virtual, so each kind of
    // figure chooses its own next move.
    case ACTOR_EV_STEP:
    case ACTOR_EV_CLIMBED:
    case ACTOR_EV_ROPE:
    case ACTOR_EV_ON_FLOOR:
    case ACTOR_EV_THREW:
      a->NextStep(event);
      break;
    case ACTOR_EV_LANDED: a->OnLanded(); break;
    case ACTOR_EV_DUG:
    // The two -1 make InputStep take the held command. A dig never becomes the held one, so a
    // runner that held right (4) while digging walks on to the right afterwards.
    case ACTOR_EV_INPUT: a->InputStep(a->GetCommand(), -1, -1); break;
    case ACTOR_EV_NONE: break;
    case ACTOR_EV_FALL: a->FinishFall(); break;
    case ACTOR_EV_RESPAWN: a->Respawn(); break;
    case ACTOR_EV_OUT_OF_HOLE:
      // The hole is dealt with before the next move is chosen, so that NextStep decides on the
      // state after the climb.
      a->OnHoleTimer(TRUE);
      a->NextStep(event);
      break;
    case ACTOR_EV_HOLE_TIME: a->OnHoleTimer(FALSE); break;
    case ACTOR_EV_STOOD_UP: a->StandUp(); break;
    case ACTOR_EV_DIED:
      if (CMerrivaneLevel* board = Board()) board->EndLevel(FALSE);
      break;
    default: a->IsEnemy(); break;
  }
}

// ---- the figure ----

CActor::CActor(UINT resid) : CESprite(pScene ? pScene->GetRoot() : nullptr, resid, 0, 0, kLevel, 0, kFlags) {
  CopyTemplates();
}

CActor::~CActor() {
  // Stopped first, so that no script is still running when its array is freed.
  CAnimObj::Stop();
  for (CScriptArray*& s : scripts) {
    delete s;
    s = nullptr;
  }
}

BOOL CActor::OnInit() {
  if (!CESprite::OnInit()) return FALSE;
  return BuildScripts();
}

// Swaps templates for own records by address. Walk, for example, is listed as images, template
// speed, template facing, template walk move, event 1000; the figure's array gets its own speed,
// facing and walk move and shares the images and the event.
BOOL CActor::BuildScripts() {
  MakeSharedLists();
  const ACTORRECORDS& t = gActorTemplates;
  // This array and the next are parallel: the same index must name the same record in both, or a
  // figure would run one move with another's values.
  const QUEUEMSG* tmpl[] = {&t.speed, &t.spare, &t.landing, &t.walk, &t.climb, &t.offset, &t.flip};
  QUEUEMSG* own[] = {&records.speed, &records.spare,  &records.landing, &records.walk,
                     &records.climb, &records.offset, &records.flip};
  for (UINT i = 0; i < kActorAnimCount; i++) {
    delete scripts[i];
    scripts[i] = nullptr;
    const SharedList& l = gLists[i];
    void* items[kMaxRecords];
    for (UINT k = 0; k < l.count; k++) {
      items[k] = l.records[k];
      for (UINT r = 0; r < sizeof tmpl / sizeof tmpl[0]; r++)
        if (l.records[k] == tmpl[r]) items[k] = own[r];
    }
    scripts[i] = new CScriptArray(l.count, items, l.count);
    // An array that took fewer records than asked for counts as a failure. Those already made stay
    // in the table and are freed by the destructor.
    if (scripts[i]->GetCount() != l.count) return FALSE;
  }
  return TRUE;
}

// Drops everything set on the figure so far: distances return to zero, the facing to keep, the
// speed to the template's. A speed of its own must therefore be set after this call.
void CActor::CopyTemplates() {
  records = gActorTemplates;
  records.spare.move.n = UINT(gSteps.spare);
  records.landing.move.n = UINT(gSteps.landing);
  records.walk.move.n = UINT(gSteps.walk);
  records.climb.move.n = UINT(gSteps.climb);
}

void CActor::SetStepTime(UINT ms) {
  records.speed.speed.speed = ms;
  records.speed.speed.motion = ms;
}

// From the first call on the figure imposes its facing instead of keeping it, until CopyTemplates
// runs again. The vertical flip is left alone.
void CActor::SetFacing(BOOL right) { records.flip.flip.horizontal = BYTE(right ? FLIP_ON : FLIP_OFF); }

void CActor::SubscribeHoles(BOOL on) {
  // Slots without a hole are skipped.
  for (CHole* h : gWorld.holes) {
    if (!h) continue;
    if (on) h->SetAdvise(this);
    else h->Unadvise(this);
  }
}

void CActor::PlayAnimation(ActorAnim index) {
  CScriptArray* s = scripts[UINT(index)];
  // Without a usable script the present animation and its recorded index stay as they are.
  if (!s || !s->GetCount()) return;
  animation = int(index);
  CAnimObj::Start(s->GetScript(), s->GetCount());
}

// The position is written for a dead figure too; only the answer turns to -1. With no board the
// view position is given unconverted.
int CActor::GetWorldPosition(POINT* out) {
  POINT p = *CDrawObj::GetPosition();
  if (CMerrivaneLevel* board = Board()) board->ViewToWorld(&p);
  if (out) *out = p;
  return alive ? cell : -1;
}

// ---- the virtual operations ----

void CActor::OnHoleTimer(BOOL) {}

BOOL CActor::SetCell(int newCell) {
  cell = newCell;
  // OnDisplay calls this on every drawn frame, so unless a derived class does otherwise, blocked
  // lasts only until the next frame.
  blocked = FALSE;
  return FALSE;
}

void CActor::Respawn() {}

BOOL CActor::IsEnemy() { return FALSE; }

// This is what keeps a figure going while a key is held: each finished cell repeats the command
// until a stop replaces it.
void CActor::NextStep(UINT) { InputStep(command, -1, -1); }

// With a width of 20, cell 47 is row 2, column 7. The fallback width avoids a division by zero
// before the world has its size. A cell of -1 gives row 0 and column -1.
int CActor::GetRowCol(int* row, int* col) {
  const int w = gWorld.cols > 0 ? gWorld.cols : kBoardCols;
  if (row) *row = cell / w;
  if (col) *col = cell % w;
  return cell;
}

// The second part of a fall. Both lists run the landing move and end in OnLanded; the enemy's
// leaves out the sound.
void CActor::FinishFall() { PlayAnimation(IsEnemy() ? ActorAnim::EnemyLand : ActorAnim::Land); }

void CActor::OnLanded() {
  // Cleared before the animation, since InputStep carries nothing out while falling is set.
  // OnFloor ends in an event that repeats the held command; Hang has no event, so on a rope the
  // figure rests until the next command comes.
  falling = FALSE;
  CMerrivaneLevel* board = Board();
  PlayAnimation(board && (board->GetFlags(cell) & CELL_ROPE) ? ActorAnim::Hang : ActorAnim::OnFloor);
}

void CActor::StandUp() {
  PlayAnimation(ActorAnim::Stand);
  crouching = FALSE;
}

// The command is cleared so that a figure put back on the board does not run on in its old
// direction.
void CActor::PlaceAt(int newCell, int x, int y, QUEUEMSG** script, UINT count) {
  climbing = FALSE;
  falling = FALSE;
  command = 0;
  alive = TRUE;
  POINT p = {x, y};
  if (CMerrivaneLevel* board = Board()) board->WorldToView(&p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  SubscribeHoles(TRUE);
  cell = newCell;
  CopyTemplates();
  // After CopyTemplates, which would overwrite it.
  SetStepTime(UINT(GetStepTime(72)));
  SetDisplayHook(1);
  // A script passed in is not one of the figure's table, hence the index -1. Without one, the
  // caller has to start an animation itself.
  if (script) {
    animation = -1;
    CAnimObj::Start(script, count);
  }
}

// The cell and the held command are left as they were; PlaceAt sets both again. Until then
// GetWorldPosition answers -1.
void CActor::Remove() {
  alive = FALSE;
  climbing = FALSE;
  blocked = FALSE;
  falling = FALSE;
  stopped = FALSE;
  hidden = FALSE;
  crouching = FALSE;
  CAnimObj::Stop(1);
  animation = -1;
  SetDisplayHook(0);
  SubscribeHoles(FALSE);
  CopyTemplates();
}

// ---- every drawn frame ----

void CActor::OnDisplay() {
  CMerrivaneLevel* board = Board();
  // The tile sizes are divisors below, so a world without metrics is left out here.
  if (!alive || !board || !board->IsRunning() || gWorld.tileWidth <= 0 || gWorld.tileHeight <= 0) return;
  POINT p;
  GetWorldPosition(&p);
  // World points count from the middle of the maze, so half the size is added first: with a half
  // width of 320 and tiles of 32, x = -100 gives 220 / 32, column 6.
  const int col = (gWorld.halfWorldWidth + p.x) / gWorld.tileWidth;
  const int row = (gWorld.halfWorldHeight + p.y) / gWorld.tileHeight;
  SetCell(col + kBoardCols * row);
  // SetCell is virtual and the item report below reaches other objects; either may end with the
  // figure off the board, so alive is read again after each.
  if (!alive) return;
  if ((board->GetFlags(cell) & CELL_ITEM) && !IsEnemy()) {
    // Sent again on every frame for as long as the cell keeps its item flag.
    Advise(MSG_RUNNER_ON_ITEM, WPARAM(cell), PackWorldPoint(p.x, p.y));
    if (!alive) return;
  }
  // The test of falling makes a fall start once, not on every frame on the way down.
  if (stopped || blocked || falling || !board->CanFall(cell)) return;
  POINT toCentre = {}, run = {};
  const BOOL enemy = IsEnemy();
  board->GetFallRun(p.x, p.y, cell, &toCentre, &run, enemy);
  // An enemy falls one tile at a time: a run of 96 with tiles of 32 is cut to 32, and after the
  // landing the test above decides whether it falls on. The runner takes the whole run at once.
  if (enemy && run.y > gWorld.tileHeight) run.y = gWorld.tileHeight;
  StartFall(toCentre, run);
}

void CActor::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  // Compares with the cell found at the last drawn frame. Enemies get the message too, but nothing
  // happens to them here.
  if (msg != MSG_HOLE_CLOSING || !alive || int(wParam) != cell) return;
  if (CRunner* r = dynamic_cast<CRunner*>(this)) r->Die();
}

// ---- moves ----

void CActor::StartFall(POINT toCentre, POINT run) {
  // A fall has two parts: with toCentre (5, 0) and run (0, 64) the figure first shifts 5 sideways,
  // event 8000 leads to FinishFall, and the landing move carries it down 64. Both moves are set
  // before either animation starts.
  falling = TRUE;
  SetMove(records.walk, toCentre.x, toCentre.y);
  SetMove(records.landing, run.x, run.y);
  if (IsZero(toCentre)) FinishFall();
  else PlayAnimation(ActorAnim::FallStart);
}

void CActor::StartDrop(int x, int y) {
  POINT toCentre = {}, run = {};
  // Without a board both distances stay zero and the figure lands where it is.
  if (CMerrivaneLevel* board = Board()) board->GetDropRun(x, y, cell, &toCentre, &run);
  StartFall(toCentre, run);
}

// Relies on InputStep having checked the board. Directions for the board are 0 up, 1 right, 2
// down, 3 left.
void CActor::VerticalStep(int c, POINT p) {
  CMerrivaneLevel* board = Board();
  POINT delta = {};
  DWORD target = 0;
  const BOOL up = c == ACTOR_CMD_UP;
  if (!board->CanMove(p.x, p.y, cell, up ? 0 : 2, &delta, &target, FALSE)) {
    if (IsEnemy()) {
      // Wait ends in event 1000, so the enemy chooses again shortly after instead of standing
      // still for good.
      PlayAnimation(ActorAnim::Wait);
    } else if (up) {
      // Up with nothing to climb means a doorway if the cell has one.
      if (board->CanHide(cell)) board->EnterHideSpot(cell);
      else PlayAnimation(ActorAnim::Stand);
      crouching = FALSE;
    } else {
      PlayAnimation(ActorAnim::Crouch);
      // Remembered so that the stop command plays StandUp; the crouch itself loops without end.
      crouching = TRUE;
    }
    return;
  }
  climbing = TRUE;
  SetMove(records.climb, delta.x, delta.y);
  crouching = FALSE;
  // Going up needs no ladder in the target, as the top of one leads onto a floor. Going down into
  // a cell without a ladder means letting go, so it becomes a drop.
  if (up || (target & CELL_LADDER)) {
    SetFacing(TRUE);
    PlayAnimation(up ? ActorAnim::ClimbUp : ActorAnim::ClimbDown);
  } else {
    StartDrop(p.x, p.y);
  }
}

void CActor::InputStep(int c, int x, int y) {
  CMerrivaneLevel* board = Board();
  // Once the runner is gone or dead, this holds the enemies still as well.
  if (!board || !board->IsRunning() || !gWorld.runner || !gWorld.runner->IsAlive() || !gWorld.player) return;
  if (x == -1 && y == -1) c = command;
  POINT p;
  GetWorldPosition(&p);
  if (falling || hidden) {
    // The input control reports a key only when it changes: the runner keeps
    // what the player holds meanwhile and carries it out after the landing
    // (OnLanded) or when it comes out of the spot (Unhide).
    if (!IsEnemy() && IsHeldCommand(c)) command = c;
    return;
  }

  if (c == ACTOR_CMD_DIG_LEFT || c == ACTOR_CMD_DIG_RIGHT) {
    const BOOL right = c == ACTOR_CMD_DIG_RIGHT;
    POINT delta = {};
    // A refused dig changes nothing: the present animation and the held command go on.
    if (!board->DigHole(p.x, p.y, cell, right ? 1 : 3, &delta)) return;
    SetMove(records.walk, delta.x, delta.y);
    SetFacing(right);
    crouching = FALSE;
    PlayAnimation(ActorAnim::Dig);
    return;
  }
  // The digs are dealt with above, so whatever is still outside 0 to 10 is no direction.
  if (c > ACTOR_CMD_DOWN_LEFT || c < 0) return;
  switch (c) {
    case ACTOR_CMD_STOP:
      if (crouching) PlayAnimation(ActorAnim::StandUp);
      else if (!climbing) PlayAnimation(IsEnemy() ? ActorAnim::Wait : ActorAnim::Stand);
      break;
    case ACTOR_CMD_UP:
    case ACTOR_CMD_DOWN:
      VerticalStep(c, p);
      break;
    case 3:
    case 7:
      return;
    default: {
      // Only 4, 5, 6 and 8, 9, 10 get here, so up to 6 is right and the rest left.
      const BOOL right = c <= ACTOR_CMD_DOWN_RIGHT;
      POINT delta = {};
      DWORD target = 0;
      if (board->CanMove(p.x, p.y, cell, right ? 1 : 3, &delta, &target, FALSE)) {
        crouching = FALSE;
        SetMove(records.walk, delta.x, delta.y);
        SetFacing(right);
        if (target & CELL_ROPE) {
          climbing = TRUE;
          PlayAnimation(ActorAnim::Rope);
        } else {
          climbing = FALSE;
          CAnimObj::Stop();
          PlayAnimation(ActorAnim::Walk);
        }
      } else if (c & ACTOR_CMD_UP) {
        VerticalStep(ACTOR_CMD_UP, p);
      } else if (c & ACTOR_CMD_DOWN) {
        VerticalStep(ACTOR_CMD_DOWN, p);
      } else if (IsEnemy()) {
        CAnimObj::Stop();
        PlayAnimation(ActorAnim::Wait);
      }
      break;
    }
  }
  // Stored even when the way was barred, so the direction still counts as held. The returns above
  // leave the old command in place.
  command = c;
}

// Unlike InputStep it neither asks CanMove nor touches the held command: the caller must choose a
// neighbouring cell the figure can enter.
void CActor::StepToward(int target) {
  CMerrivaneLevel* board = Board();
  if (!board) return;
  const DWORD flags = board->GetFlags(target);
  POINT centre = {};
  board->GetCellCentre(target, &centre);
  POINT p;
  GetWorldPosition(&p);
  const int w = kBoardCols;
  const int row = cell / w, col = cell % w, targetRow = target / w, targetCol = target % w;
  // Measured to the target's centre, so a figure standing off centre is brought back into line
  // with each step.
  const POINT delta = {centre.x - p.x, centre.y - p.y};
  if (targetRow < row) {
    SetMove(records.climb, delta.x, delta.y);
    climbing = TRUE;
    SetFacing(TRUE);
    PlayAnimation(ActorAnim::ClimbUp);
  } else if (targetRow > row) {
    SetMove(records.climb, delta.x, delta.y);
    climbing = TRUE;
    // A ladder in the target or right below the figure lets it climb down; otherwise it drops, and
    // StartDrop works out its own distances in place of the climb move.
    if ((flags & CELL_LADDER) || (board->GetFlags(cell + w) & CELL_LADDER)) {
      SetFacing(TRUE);
      PlayAnimation(ActorAnim::ClimbDown);
    } else {
      StartDrop(p.x, p.y);
    }
  } else {
    SetMove(records.walk, delta.x, delta.y);
    // A target in the figure's own column, its own cell, counts as left.
    SetFacing(targetCol > col);
    if (flags & CELL_ROPE) {
      climbing = TRUE;
      PlayAnimation(ActorAnim::Rope);
    } else {
      climbing = FALSE;
      PlayAnimation(ActorAnim::Walk);
    }
  }
}
