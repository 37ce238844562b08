// The level objects: placement, hot rectangles, engagement and what each
// kind does at its done event.
#include "level_object.h"

#include <gamekit/game_def.h>
#include <gamekit/game_sound.h>
#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_player.h"
#include "worker.h"

namespace {

namespace sr = script_records;

// 83 ms an image, about twelve a second. Records that need another pace give their own time, such
// as 41, 166 or 1000.
constexpr UINT kMs = CLevelObject::kFrameMs;

QUEUEMSG Event(UINT code) { return sr::Callback(&LevelObjectAnimCallback, code); }
// Death scripts run on the worker's animation object, so their last event has to go to the
// worker's callback and not to LevelObjectAnimCallback.
QUEUEMSG WorkerEvent(UINT code) { return sr::Callback(&WorkerAnimCallback, code); }
QUEUEMSG Sound(UINT id) { return sr::Notify(GC_PLAY_SOUND_AT, id, 0); }
QUEUEMSG Speed() { return sr::Speed(kMs, kMs); }

// Gives null when the view element behind the animation object is not a level object; the callback
// then drops the event.
CLevelObject* ObjectFromAnimObj(CAnimObj* obj) { return dynamic_cast<CLevelObject*>(ViewElementFromAnimObj(obj)); }

// The scripts of the objects and the deaths they start on workers, shared
// and written by none.
struct ObjectScripts {
  // ---- placed (one record each) ----
  CScriptRecords<1> placedG{sr::Frame(0x00820011, 41)};
  CScriptRecords<1> placedA{sr::Frame(0x00820019, kMs)};
  CScriptRecords<1> placedB{sr::SetIds(kMs, {0x0082001F, 0x00820020})};
  CScriptRecords<1> placedC{sr::SetIds(kMs, {0x0082002D, 0x0082002E})};
  CScriptRecords<1> placedE{sr::Frame(0, kMs)};  // the first image of the sprite's set

  // ---- engaged ----
  CScriptRecords<7> engageG{Sound(CHazard15::kSound),
                            Speed(),
                            sr::Frames(0x00820011, 0x00820013, 41),
                            Event(OBJECT_EV_DONE),
                            sr::Frames(0x00820014, 0x00820017, kMs),
                            sr::Frame(0x00820011, kMs),
                            Event(OBJECT_EV_RESET)};
  // OBJECT_EV_DONE has to come before OBJECT_EV_RESET in the engage scripts, because Reset clears
  // the worker that OnDone acts on. The flip in between turns the object back while it is still
  // engaged.
  CScriptRecords<7> engageA{Speed(),
                            sr::Frames(0x0082001B, 0x0082001D, kMs),
                            Event(OBJECT_EV_DONE),
                            sr::Frame(0x0082001D, kMs),
                            Event(OBJECT_EV_FLIP),
                            sr::Frame(0x00820019, kMs),
                            Event(OBJECT_EV_RESET)};
  // Filled in the constructor: 2 records before the loop, 11 from the loop and 3 after it make the
  // 16.
  CScriptRecords<16> engageB;
  // The done event follows six pictures, so workers have that long to walk into or out of the
  // rectangles before OnDone looks at them. The object stays engaged through the closing pictures
  // until the last record.
  CScriptRecords<15> engageC{sr::SetIds(kMs, {0x0082002D, 0x0082002E}),
                             sr::SetIds(kMs, {0x0082002D, 0x0082002F}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820031}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820032}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820033}),
                             Event(OBJECT_EV_DONE),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820034}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820035}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820036}),
                             sr::SetIds(kMs, {0x0082002D, 0x00820030, 0x00820037}),
                             sr::SetIds(333, {0x0082002D, 0x00820030}),
                             sr::SetIds(kMs, {0x0082002D, 0x0082002F}),
                             sr::SetIds(666, {0x0082002D, 0x0082002E}),
                             Event(OBJECT_EV_RESET)};
  // No picture and no reset: OnDone clears the object, so there is nothing left to make ready
  // again.
  CScriptRecords<1> engageE{Event(OBJECT_EV_DONE)};

  // ---- the deaths started on the worker ----
  CScriptRecords<3> deathA{Sound(CHazard11::kDeathSound), sr::Frames(0x00800067, 0x0080006C, kMs),
                           WorkerEvent(WORKER_EV_DIE)};
  // B's done event comes before its trap pictures, so this script runs beside them; the 400 ms
  // wait holds back the sound and the fall. The last image stays for 1000 ms before the worker's
  // die event.
  CScriptRecords<5> deathB{sr::Wait(400), Sound(CHazard12::kDeathSound), sr::Frames(0x00800060, 0x00800062, 166),
                           sr::Frame(0x00800062, 1000), WorkerEvent(WORKER_EV_DIE)};
  CScriptRecords<4> deathC{Sound(CHazard16::kDeathSound), sr::Frames(0x0080006D, 0x0080006E, 166),
                           sr::Frame(0x0080006E, 1000), WorkerEvent(WORKER_EV_DIE)};

  ObjectScripts() {
    // B: the trap's frames 0x00820021 to 0x0082002B over its base picture.
    engageB.Add(Speed());
    // The done event stands ahead of the pictures, so the worker's death script starts as the trap
    // begins to move, not after it.
    engageB.Add(Event(OBJECT_EV_DONE));
    for (UINT id = 0x00820021; id <= 0x0082002B; id++) engageB.Add(sr::SetIds(kMs, {0x0082001F, id}));
    engageB.Add(sr::Frame(0x0082001F, kMs));
    engageB.Add(sr::Wait(200));
    // For B this event leads to its own Reset, which changes the drawing level but leaves the
    // object engaged.
    engageB.Add(Event(OBJECT_EV_RESET));
  }
};

// Built at the first call and kept until the program ends, so the script pointers that objects and
// workers hold stay valid. Objects of one kind share the same records.
ObjectScripts& Shared() {
  static ObjectScripts s;
  return s;
}

COlsmereLevel* Level() { return gOlsmere.level; }

// The worker is null once Reset has run or when Engage was given none; nothing is started then.
void StartOn(CWorker* w, SCRIPTREF r) {
  if (w) w->Start(r.script, r.count);
}

}  // namespace

// The calls are virtual, so one callback serves all the kinds: a done event on C reaches its own
// OnDone, on G the base's. Other codes are ignored.
void LevelObjectAnimCallback(CAnimObj* obj, UINT event, UINT) {
  CLevelObject* object = ObjectFromAnimObj(obj);
  if (!object) return;
  switch (event) {
    case OBJECT_EV_DONE: object->OnDone(); break;
    case OBJECT_EV_FLIP: object->Flip(); break;
    case OBJECT_EV_RESET: object->Reset(); break;
    default: break;
  }
}

// ---- the base ----

CLevelObject::CLevelObject(UINT resid)
    : CESprite(pScene ? pScene->GetRoot() : nullptr, resid, 0, 0, kLevel, 0, kFlags) {}

// The script is stopped while the object is still whole, since its event records call back into
// the object's methods.
CLevelObject::~CLevelObject() { CAnimObj::Stop(); }

void CLevelObject::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

void CLevelObject::Flip() {}

// Needs x, y and bits already set, so Place calls it after the base Place. With x = 100, y = 200
// and {34, 16, 0, 22}, rect1 runs from 66 to 100 and rect2 from 100 to 134, both from 216 to 222
// in y.
void CLevelObject::SetHotRects(const RECT& values, int a, int b) {
  RECT v = values;
  // The values are written for 40-pixel tiles. On smaller ones G's {34, 16, 26, 22} becomes {17,
  // 8, 13, 11}.
  if (gOlsmere.tileWidth < 40) {
    v.left /= 2;
    v.top /= 2;
    v.right /= 2;
    v.bottom /= 2;
  }
  COlsmereLevel* level = Level();
  // Neighbour's answer is passed straight in, so -1 means no cell on that side. cellA then keeps
  // its old value, which is -1 on a fresh or cleared object, and HitTest skips the rectangle.
  if (a != -1) {
    rect1 = RECT{x - v.left, y + v.top, x - v.right, y + v.bottom};
    if (level) level->ChangeCellFlags(a, bits, TRUE);
    cellA = a;
  }
  if (b != -1) {
    // The mirror image of rect1 about x, which is why left and right change places.
    rect2 = RECT{x + v.right, y + v.top, x + v.left, y + v.bottom};
    if (level) level->ChangeCellFlags(b, bits, TRUE);
    cellB = b;
  }
}

void CLevelObject::Reset() {
  engaged = FALSE;
  worker = nullptr;
}

// Used as it stands by G, whose worker dies at once without a death script.
void CLevelObject::OnDone() {
  if (worker) worker->Die();
}

// The half-open edges keep two rectangles that meet at x from both holding a point there: x itself
// belongs to rect2. The cell tests matter because Clear leaves the old rectangles in place.
BOOL CLevelObject::HitTest(int px, int py) {
  if (engaged) return FALSE;
  auto inside = [px, py](const RECT& r) { return px >= r.left && px < r.right && py >= r.top && py < r.bottom; };
  if (cellA != -1 && inside(rect1)) return TRUE;
  if (cellB != -1 && inside(rect2)) return TRUE;
  return FALSE;
}

BOOL CLevelObject::IsFree() { return !engaged; }

// The worker and the engaged state are stored before the script starts, because the scripts of B
// and E reach their done event with no picture before it.
void CLevelObject::Engage(CWorker* w, QUEUEMSG** s, UINT n) {
  worker = w;
  engaged = TRUE;
  script = s;
  count = n;
  if (s) CAnimObj::Start(s, n);
}

// bits must be stored before a kind calls SetHotRects, which marks the cells with them. engaged is
// not touched here; Clear is what resets it for a used B.
BOOL CLevelObject::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  x = px;
  y = py;
  active = TRUE;
  CDrawObj::SetLevel(kLevel);
  POINT v = {px, py};
  // x and y stay in world coordinates for the hit tests; just the sprite's position is converted
  // to the view.
  if (COlsmereLevel* level = Level()) level->WorldToView(&v);
  CDrawObj::SetPosition(v.x, v.y, 0);
  cell = newCell;
  bits = newBits;
  if (s) CAnimObj::Start(s, n);
  return TRUE;
}

void CLevelObject::Clear() {
  active = FALSE;
  engaged = FALSE;
  COlsmereLevel* level = Level();
  // The flags are taken back before bits and the cell numbers are wiped, since both are needed to
  // find what was marked. On an object without cells this step does nothing.
  if (level && cellA != -1) level->ChangeCellFlags(cellA, bits, FALSE);
  if (level && cellB != -1) level->ChangeCellFlags(cellB, bits, FALSE);
  bits = 0;
  cell = -1;
  cellA = -1;
  cellB = -1;
  CAnimObj::Stop(1);
}

void CLevelObject::FaceWorker(CWorker* w) {
  if (!w) return;
  // A worker exactly at the object's x counts as being on the right, so the sprite is not
  // mirrored.
  const BOOL mirror = w->GetWorldPoint().x < x;
  CDrawObj::SetFlip(mirror ? FLIP_ON : FLIP_OFF, FLIP_KEEP);
}

// ---- G ----

CHazard15::CHazard15() : CLevelObject(kImages) {}

BOOL CHazard15::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  CLevelObject::Place(newCell, px, py, newBits, s, n);
  COlsmereLevel* level = Level();
  // The strip is 8 pixels wide, from 34 to 26 left of the centre, and there is no second cell, so
  // a worker on the right never sets it off.
  SetHotRects(RECT{34, 16, 26, 22}, level ? level->Neighbour(newCell, 3) : -1, -1);
  // Has to follow the base Place, which puts the sprite on kLevel.
  CDrawObj::SetLevel(kDrawLevel);
  return TRUE;
}

SCRIPTREF CHazard15::PlacedScript() { return Shared().placedG.Ref(); }
SCRIPTREF CHazard15::EngageScript() { return Shared().engageG.Ref(); }

// ---- A ----

CHazard11::CHazard11() : CLevelObject(kImages) {}

// A toggle is enough because FaceWorker sets the direction outright at the next engagement, so
// toggles do not add up.
void CHazard11::Flip() { CDrawObj::SetFlip(FLIP_TOGGLE, FLIP_KEEP); }

// Replaces the base's immediate Die: the worker dies when the last record of its death script is
// reached.
void CHazard11::OnDone() { StartOn(worker, DeathScript()); }

void CHazard11::Engage(CWorker* w, QUEUEMSG** s, UINT n) {
  // Turned before the script starts, so its first picture already faces the worker.
  FaceWorker(w);
  CLevelObject::Engage(w, s, n);
}

BOOL CHazard11::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  CLevelObject::Place(newCell, px, py, newBits, s, n);
  COlsmereLevel* level = Level();
  SetHotRects(RECT{34, 16, 0, 22}, level ? level->Neighbour(newCell, 3) : -1,
              level ? level->Neighbour(newCell, 1) : -1);
  CDrawObj::SetLevel(kDrawLevel);
  return TRUE;
}

SCRIPTREF CHazard11::PlacedScript() { return Shared().placedA.Ref(); }
SCRIPTREF CHazard11::EngageScript() { return Shared().engageA.Ref(); }
SCRIPTREF CHazard11::DeathScript() { return Shared().deathA.Ref(); }

// ---- B ----

CHazard12::CHazard12() : CLevelObject(kImages) {}

void CHazard12::Flip() { CDrawObj::SetFlip(FLIP_TOGGLE, FLIP_KEEP); }

// engaged is left TRUE on purpose: HitTest and IsFree go on answering FALSE until Clear. The drop
// from level 5 to 3 changes the drawing order of the sprung trap.
void CHazard12::Reset() {
  CDrawObj::SetLevel(kSprungLevel);
  worker = nullptr;
}

void CHazard12::OnDone() { StartOn(worker, DeathScript()); }

void CHazard12::Engage(CWorker* w, QUEUEMSG** s, UINT n) {
  FaceWorker(w);
  // B's engage script has no sound record, so the sound is played here.
  PlayGameSound(kSound);
  CLevelObject::Engage(w, s, n);
}

BOOL CHazard12::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  CLevelObject::Place(newCell, px, py, newBits, s, n);
  COlsmereLevel* level = Level();
  SetHotRects(RECT{34, 16, 0, 22}, level ? level->Neighbour(newCell, 3) : -1,
              level ? level->Neighbour(newCell, 1) : -1);
  CDrawObj::SetLevel(kDrawLevel);
  return TRUE;
}

SCRIPTREF CHazard12::PlacedScript() { return Shared().placedB.Ref(); }
SCRIPTREF CHazard12::EngageScript() { return Shared().engageB.Ref(); }
SCRIPTREF CHazard12::DeathScript() { return Shared().deathB.Ref(); }

// ---- C ----

CHazard16::CHazard16() : CLevelObject(kImages) {}

// The stored worker plays no part: whoever stands in the rectangles now is killed, even if another
// worker set the object off. HitTest cannot be used for this, as it answers FALSE while the object
// is engaged.
void CHazard16::OnDone() {
  for (CWorker* w : gOlsmere.workers) {
    if (!w || !w->IsActive()) continue;
    const POINT p = w->GetWorldPoint();
    const auto inside = [&p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    if (!(cellA != -1 && inside(rect1)) && !(cellB != -1 && inside(rect2))) continue;
    // Held before the death script starts, since these workers may still be walking.
    w->Hold();
    StartOn(w, DeathScript());
  }
}

BOOL CHazard16::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  CLevelObject::Place(newCell, px, py, newBits, s, n);
  COlsmereLevel* level = Level();
  // Found in two steps, down and then sideways. Without a cell below, both sides are -1 and the
  // object has no rectangles.
  const int below = level ? level->Neighbour(newCell, 2) : -1;
  // 56 to 62 is the 16 to 22 strip of A and B moved down by 40, one row lower. The sprite stays on
  // the base's level 3.
  SetHotRects(RECT{34, 56, 0, 62}, level && below != -1 ? level->Neighbour(below, 3) : -1,
              level && below != -1 ? level->Neighbour(below, 1) : -1);
  return TRUE;
}

SCRIPTREF CHazard16::PlacedScript() { return Shared().placedC.Ref(); }
SCRIPTREF CHazard16::EngageScript() { return Shared().engageC.Ref(); }
SCRIPTREF CHazard16::DeathScript() { return Shared().deathC.Ref(); }

// ---- E ----

CBonus14::CBonus14() : CLevelObject(kImages) {}

void CBonus14::OnDone() {
  // Clearing first removes the cell flag and the hot cell, so the points cannot be earned twice.
  // The worker is not touched and walks on.
  Clear();
  PlayGameSound(kSound);
  if (COlsmerePlayer* p = gOlsmere.player) p->AddPropertyValue(p->PLAYERPROP_SCORE, kPoints);
}

BOOL CBonus14::Place(int newCell, int px, int py, UINT newBits, QUEUEMSG** s, UINT n) {
  CLevelObject::Place(newCell, px, py, newBits, s, n);
  // The negative right value carries rect1 past the centre: x - 16 to x + 16, on the object's own
  // cell.
  SetHotRects(RECT{16, 14, -16, 20}, newCell, -1);
  return TRUE;
}

SCRIPTREF CBonus14::PlacedScript() { return Shared().placedE.Ref(); }
SCRIPTREF CBonus14::EngageScript() { return Shared().engageE.Ref(); }
