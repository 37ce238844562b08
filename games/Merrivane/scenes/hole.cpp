// The holes: the shared dig script and its events.
#include "hole.h"

#include <gamekit/game_def.h>
#include <gamekit/script_records.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "merrivane_game.h"
#include "merrivane_level.h"

namespace {

// Gives null for an element that is not a hole, and the callback then ignores the event.
CHole* HoleFromAnimObj(CAnimObj* obj) { return dynamic_cast<CHole*>(ViewElementFromAnimObj(obj)); }

}  // namespace

void HoleAnimCallback(CAnimObj* obj, UINT event, UINT) {
  CHole* h = HoleFromAnimObj(obj);
  if (!h) return;
  switch (event) {
    case HOLE_EV_OPEN: h->OnOpen(); break;
    case HOLE_EV_REFILL: h->OnRefill(); break;
    case HOLE_EV_CLOSED: h->OnClosed(); break;
    default: break;
  }
}

QUEUEMSG** CHole::DigScript(UINT* count) {
  namespace sr = script_records;
  // One static script serves all holes, so it holds no per-hole data; the callbacks find the hole
  // through the animation object. HOLE_EV_REFILL comes before the reversed frames so that the
  // display hook is already on while they play.
  static CScriptRecords<kScriptCount> dig{
      sr::Notify(GC_PLAY_SOUND_AT, kDigSound, 1),
      sr::Frames(kFirstImage, kLastImage, kImageMs),
      sr::Callback(&HoleAnimCallback, HOLE_EV_OPEN),
      sr::Visible(0),
      sr::Wait(kOpenMs),
      sr::Notify(GC_PLAY_SOUND_AT, kRefillSound, 1),
      sr::Callback(&HoleAnimCallback, HOLE_EV_REFILL),
      sr::Frames(kLastImage, kFirstImage, kImageMs),
      sr::Callback(&HoleAnimCallback, HOLE_EV_CLOSED),
      sr::Frame(kBrickImage, 0),
      sr::Visible(0),
  };
  if (count) *count = dig.Count();
  return dig.Script();
}

CHole::CHole() : CESprite(pScene ? pScene->GetRoot() : nullptr, RESID_NONE, 0, 0, kLevel, 0, kFlags) {}

CHole::~CHole() = default;

void CHole::StartDig(int newCell) {
  active = TRUE;
  cell = newCell;
  CMerrivaneLevel* board = gWorld.board;
  if (board) {
    POINT p = {};
    board->GetCellCentre(cell, &p);
    board->WorldToView(&p);
    CDrawObj::SetPosition(p.x, p.y, 0);
    // The flags change now, but the tile's picture stays until OnOpen, after the digging frames.
    board->SetFlags(cell, CELL_DUG);
  }
  UINT n = 0;
  QUEUEMSG** script = DigScript(&n);
  CAnimObj::Start(script, n);
}

void CHole::Stop() {
  active = FALSE;
  cell = -1;
  SetDisplayHook(0);
  CAnimObj::Stop(1);
}

void CHole::OnOpen() {
  if (CMerrivaneLevel* board = gWorld.board) board->SetTileImage(cell, FALSE, TRUE);
}

void CHole::OnRefill() {
  SetDisplayHook(1);
  if (CMerrivaneLevel* board = gWorld.board) board->SetTileImage(cell, TRUE, FALSE);
}

void CHole::OnClosed() {
  // A copy, so that the steps below still have the cell if a subscriber stops this hole during the
  // message, which would set cell to -1.
  const int closing = cell;
  Advise(MSG_HOLE_CLOSING, WPARAM(closing), 0);
  if (CMerrivaneLevel* board = gWorld.board) {
    board->SetTileImage(closing, TRUE, TRUE);
    board->SetFlags(closing, CELL_BRICK);
  }
  // Last, because it marks the hole free for another dig and switches off the hook that repeats
  // the message.
  Stop();
}

void CHole::OnDisplay() {
  // Both tests fail after Stop, so a late display call cannot announce cell -1.
  if (active && cell >= 0) Advise(MSG_HOLE_CLOSING, WPARAM(cell), 0);
}

void CHole::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
