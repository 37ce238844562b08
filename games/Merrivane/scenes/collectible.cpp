// The items: level items, their flight, and the two bonus items.
#include "collectible.h"

#include <gamekit/game_def.h>
#include <gamekit/game_sound.h>
#include <gamekit/script_array.h>
#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include <cstdlib>

#include "enemy.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "runner.h"

namespace {

namespace sr = script_records;

constexpr UINT kFlightMs = 83;
constexpr UINT kSpinFirstMs = 41;

CCollectible* ItemFromAnimObj(CAnimObj* obj) { return dynamic_cast<CCollectible*>(ViewElementFromAnimObj(obj)); }

// The shared records of the scripts; the move, wait and callback records in
// them stand in for each item's own.
struct ItemRecords {
  QUEUEMSG still = sr::Frame(0, 0);
  QUEUEMSG throwSound = sr::Notify(GC_PLAY_SOUND_AT, CCollectible::kThrowSound, 1);
  QUEUEMSG spinStart = sr::Frame(1, kSpinFirstMs);
  QUEUEMSG spin = sr::Range(0, 1, 1, 3);
  QUEUEMSG speed = sr::Speed(kFlightMs, kFlightMs);
  QUEUEMSG move = sr::Move(0, 0, 16, TRUE, TRUE);
  QUEUEMSG wait = sr::Wait(0);
  QUEUEMSG callback = sr::Callback(&CollectibleAnimCallback, ITEM_EV_LANDED);
  // The lists hold addresses of this object's own members, so a copied ItemRecords would still
  // point into the original.
  QUEUEMSG* stillList[1] = {&still};
  QUEUEMSG* flight[6] = {&throwSound, &spinStart, &spin, &speed, &move, &callback};
  QUEUEMSG* timer[2] = {&wait, &callback};
};

ItemRecords& Shared() {
  static ItemRecords records;
  return records;
}

// A box test, not a circle, and strict: a difference of exactly d on either axis is not near.
BOOL Near(POINT a, POINT b, int d) { return std::abs(a.x - b.x) < d && std::abs(a.y - b.y) < d; }

}  // namespace

void CollectibleAnimCallback(CAnimObj* obj, UINT event, UINT) {
  CCollectible* item = ItemFromAnimObj(obj);
  if (!item) return;
  switch (event) {
    case ITEM_EV_LANDED: item->OnLanded(); break;
    case ITEM_EV_TAKEN: item->OnTaken(); break;
    case ITEM_EV_SHOWN: item->OnShown(); break;
    case ITEM_EV_EXPIRED: item->OnExpired(); break;
    default: break;
  }
}

QUEUEMSG** CCollectible::StillScript(UINT* count) {
  if (count) *count = 1;
  return Shared().stillList;
}

CCollectible::CCollectible() : CCollectible(kItemImages, KIND_LEVEL_ITEM) {}

CCollectible::CCollectible(UINT resid, UINT itemKind)
    : CESprite(pScene ? pScene->GetRoot() : nullptr, resid, 0, 0, kLevel, 0, kFlags), kind(itemKind) {
  ItemRecords& s = Shared();
  // Copies, so that one item's flight distance, waiting time or next event can change without
  // touching another item's.
  moveRecord = s.move;
  waitRecord = s.wait;
  callbackRecord = s.callback;
}

CCollectible::~CCollectible() {
  // The animation is stopped first, so it is no longer running from the script when that is
  // deleted.
  CAnimObj::Stop();
  delete script;
}

BOOL CCollectible::OnInit() {
  if (!CESprite::OnInit()) return FALSE;
  ItemRecords& s = Shared();
  QUEUEMSG** list = kind == KIND_LEVEL_ITEM ? s.flight : s.timer;
  const UINT n = kind == KIND_LEVEL_ITEM ? 6 : 2;
  void* items[6];
  for (UINT i = 0; i < n; i++) {
    QUEUEMSG* r = list[i];
    // Records are matched by address: the item's own copy replaces the shared move, wait or
    // callback record, and the rest go in as they are. Later changes to moveRecord, waitRecord and
    // callbackRecord therefore reach the script without rebuilding it.
    if (r == &s.move) r = &moveRecord;
    else if (r == &s.wait) r = &waitRecord;
    else if (r == &s.callback) r = &callbackRecord;
    items[i] = r;
  }
  script = new CScriptArray(n, items, n);
  return script->GetCount() == n;
}

void CCollectible::Play() {
  if (script && script->GetCount()) CAnimObj::Start(script->GetScript(), script->GetCount());
}

// Forgets the cell but leaves the board's item flag and the subscriptions alone. Callers that need
// the flag cleared must do it before this call, while cell still holds its value.
void CCollectible::Reset() {
  SetDisplayHook(0);
  active = FALSE;
  cell = -1;
  CAnimObj::Stop(1);
}

void CCollectible::PlaceItem(int newCell, int x, int y, QUEUEMSG** start, UINT count) {
  cell = newCell;
  active = TRUE;
  POINT p = {x, y};
  CMerrivaneLevel* board = gWorld.board;
  if (board) board->WorldToView(&p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  // Drops the distance left over from an earlier throw.
  moveRecord = Shared().move;
  moveRecord.move.n = UINT(gSteps.thrown);
  if (board) board->ChangeFlags(cell, CELL_ITEM, TRUE);
  Subscribe(TRUE, TRUE);
  if (start) CAnimObj::Start(start, count);
}

void CCollectible::PlaceAtCell(int newCell) {
  POINT c = {};
  if (gWorld.board) gWorld.board->GetCellCentre(newCell, &c);
  UINT n = 0;
  QUEUEMSG** still = StillScript(&n);
  PlaceItem(newCell, c.x, c.y, still, n);
}

// Starts the flight script, whose last record calls OnLanded; until then the display hook has
// OnDisplay test for contact with the runner.
void CCollectible::ThrowTo(int target, int from) {
  CMerrivaneLevel* board = gWorld.board;
  if (!board) return;
  POINT f = {}, t = {};
  board->GetCellCentre(from, &f);
  board->GetCellCentre(target, &t);
  POINT v = f;
  board->WorldToView(&v);
  CDrawObj::SetPosition(v.x, v.y, 0);
  // The flight is level, whatever row the target is in: from x = 100 to x = 60 the move is -40
  // across and 0 down.
  moveRecord.move.x = t.x - f.x;
  moveRecord.move.y = 0;
  moveRecord.move.n = UINT(gSteps.thrown);
  SetDisplayHook(1);
  Play();
}

void CCollectible::PlaceForBonus(int newCell, int x, int y) {
  cell = newCell;
  active = FALSE;
  POINT p = {x, y};
  if (gWorld.board) gWorld.board->WorldToView(&p);
  // Stopped before the wait and callback records are rewritten, since the item's script points at
  // them.
  CAnimObj::Stop(1);
  CDrawObj::SetPosition(p.x, p.y, 0);
  waitRecord.wait.ms = UINT(Random(int(kBonusFirstMs), int(kBonusLastMs)));
  // One timer script serves the whole cycle of a bonus; the event stored here selects the next
  // stage. SHOWN leads to OnShown, which stores TAKEN, while picking up the speed bonus stores
  // EXPIRED instead.
  callbackRecord.callback.a = ITEM_EV_SHOWN;
  Play();
}

void CCollectible::Subscribe(BOOL on, BOOL withEnemies) {
  auto link = [this, on](CServerConnector* server) {
    if (!server) return;
    if (on) server->SetAdvise(this);
    else server->Unadvise(this);
  };
  if (gWorld.runner) link(gWorld.runner);
  // The bonuses subscribe without the enemies, so an enemy's request for an item does not reach
  // them.
  if (!withEnemies) return;
  for (CEnemy* e : gWorld.enemies)
    if (e) link(e);
}

int CCollectible::GetWorldPosition(POINT* out) {
  POINT p = *CDrawObj::GetPosition();
  if (gWorld.board) gWorld.board->ViewToWorld(&p);
  if (out) *out = p;
  // The position is written even for an inactive item; only the returned cell becomes -1.
  return active ? cell : -1;
}

void CCollectible::CollectLevelItem(int atCell) {
  PlayGameSound(kTakeSound);
  CMerrivaneLevel* board = gWorld.board;
  if (board) {
    // An item caught in flight passes -1, as it has no item flag on the board to clear.
    if (atCell != -1) board->ClearItemFlag(atCell, this);
    board->OnItemTaken(TRUE);
    const int total = board->GetItemsTotal();
    // Integer division drops the remainder: 20 items give 75 points each, while 7 give 214 each
    // and 1498 together.
    if (total > 0) AddScore(kLevelItemPoints / total);
  }
  Reset();
}

// ---- messages and frames ----

void CCollectible::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) {
  if (msg != MSG_RUNNER_ON_ITEM && msg != MSG_ENEMY_WANTS_ITEM) return;
  // A collected level item stays subscribed to its servers; the active test makes it ignore their
  // messages until it is placed again.
  if (!active || int(wParam) != cell) return;
  POINT mine;
  GetWorldPosition(&mine);
  if (!Near(UnpackWorldPoint(lParam), mine, gWorld.contactDistance)) return;
  CMerrivaneLevel* board = gWorld.board;
  if (msg == MSG_ENEMY_WANTS_ITEM) {
    CEnemy* enemy = dynamic_cast<CEnemy*>(from);
    // An enemy that already carries an item refuses, and this one stays on its cell, still flagged
    // and subscribed.
    if (!enemy || !enemy->TakeItem(this)) return;
    if (board) board->ClearItemFlag(cell, this);
    Subscribe(FALSE, TRUE);
    CDrawObj::Hide();
    return;
  }
  switch (kind) {
    case KIND_LEVEL_ITEM:
      CollectLevelItem(cell);
      break;
    case KIND_SCORE_BONUS:
      PlayGameSound(kScoreBonusSound);
      AddScore(kScoreBonusPoints);
      // Shares the path of a bonus whose time ran out; the points are added here because OnTaken
      // gives none.
      OnTaken();
      break;
    case KIND_SPEED_BONUS:
      PlayGameSound(kSpeedBonusSound);
      // The flag goes first because Reset sets cell to -1, and Play comes last because Reset stops
      // the animation. From here the item only serves as the timer of the speed bonus: OnExpired
      // ends the effect and asks the board for a new spot.
      if (board) board->ClearItemFlag(cell, this);
      Reset();
      Subscribe(FALSE, FALSE);
      if (gWorld.runner) gWorld.runner->SetSpeedBonus(TRUE);
      waitRecord.wait.ms = kSpeedBonusMs;
      callbackRecord.callback.a = ITEM_EV_EXPIRED;
      Play();
      break;
    default: break;
  }
}

void CCollectible::OnDisplay() {
  CRunner* runner = gWorld.runner;
  if (!runner || !runner->IsAlive()) return;
  POINT mine, theirs;
  GetWorldPosition(&mine);
  runner->GetWorldPosition(&theirs);
  if (!Near(mine, theirs, gWorld.contactDistance)) return;
  // Crouching is tested first and catches the item. A hidden runner who is not crouching is passed
  // by, and any other is killed.
  if (runner->IsCrouching()) {
    CollectLevelItem(-1);
  } else if (!runner->IsHidden()) {
    runner->Die();
    // Also turns the display hook off, so the flight ends with this hit.
    Reset();
  }
}

// ---- the scripts' events ----

void CCollectible::OnLanded() {
  POINT p;
  GetWorldPosition(&p);
  SetDisplayHook(0);
  if (gWorld.tileWidth <= 0 || gWorld.tileHeight <= 0) return;
  // Adding half the world size makes the position count from the board's edge: with a half width
  // of 400, x = -150 and tiles 40 wide, 250 / 40 gives column 6. PlaceAtCell then centres the item
  // there and makes it active, flagged and subscribed again.
  const int col = (gWorld.halfWorldWidth + p.x) / gWorld.tileWidth;
  const int row = (gWorld.halfWorldHeight + p.y) / gWorld.tileHeight;
  PlaceAtCell(col + kBoardCols * row);
}

void CCollectible::OnShown() {
  active = TRUE;
  if (gWorld.board) gWorld.board->ChangeFlags(cell, CELL_ITEM, TRUE);
  Subscribe(TRUE, FALSE);
  PlayGameSound(kBonusShownSound);
  CDrawDib::Animate(UINT(0), nullptr);
  waitRecord.wait.ms = kBonusShownMs;
  // If nobody takes the bonus before the wait ends, OnTaken removes it without score or sound.
  callbackRecord.callback.a = ITEM_EV_TAKEN;
  Play();
}

void CCollectible::OnTaken() {
  if (gWorld.board) gWorld.board->ClearItemFlag(cell, this);
  Reset();
  Subscribe(FALSE, FALSE);
  if (gWorld.board) gWorld.board->PlaceAtRandomSpot(this);
}

// No Reset or flag clearing is needed here, as OnAdvise did both when the speed bonus was picked
// up.
void CCollectible::OnExpired() {
  if (gWorld.runner) gWorld.runner->SetSpeedBonus(FALSE);
  if (gWorld.board) gWorld.board->PlaceAtRandomSpot(this);
}
