// The hero's and the flames' tests: the shared Nubrane scene with the real
// hero and its jet, levels from ASCII grids, the hero placed on its start
// cell by the level controller, flames taken from the pool, and
// the stylus handed to the hero as the scene hands it.
#pragma once

#include <gamekit/object_pool.h>
#include <gamekit/script_array.h>
#include <gamekit/scroll_view.h>
#include <telbor/input_control.h>
#include <telbor/timer.h>

#include <string>
#include <vector>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_fixture.h"
#include "nubrane_level.h"
#include "nubrane_player.h"
#include "pickups.h"
#include "spray.h"

namespace nubrane_test {

// Listens to a server and keeps what it broadcast.
class Listener : public CClientConnector {
 public:
  struct Call {
    int msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  void OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) override {
    calls.push_back({msg, wParam, lParam});
  }
  int Count(int msg) const {
    int n = 0;
    for (const Call& c : calls) n += c.msg == msg;
    return n;
  }
  std::vector<Call> calls;
};

class HeroTest : public NubraneTest {
 protected:
  // The game's own jet and hero (made with the game's objects, so a level's
  // start cell takes the hero).
  void SetUp() override {
    NubraneTest::SetUp();
    if (HasFatalFailure()) return;
    spray = jet;
    ASSERT_NE(spray, nullptr);
    hero = Hero();
    ASSERT_NE(hero, nullptr);
    player->EnableInput(TRUE);
  }

  // Loads the grid and starts it as the controller does (the hero on its
  // start cell facing down, the view scrolled to it). With fires FALSE every
  // piece the level set burning is put out again.
  void Play(const std::vector<std::string>& rows, bool fires = false) {
    ResetLevel();
    ASSERT_TRUE(Load(Grid(rows)));
    if (!fires) Extinguish();
    StartLevel();
    Run(20);
  }

  static CPickup* Pickup(CObjectPool* pool, UINT i) {
    void* p = pool->GetUsed(i);
    if (pool == gNubrane.extinguishers) return static_cast<CExtinguisher*>(p);
    if (pool == gNubrane.medikits) return static_cast<CMedikit*>(p);
    return static_cast<CAutoShoot*>(p);
  }

  // Every burning piece put out without a show.
  static void Extinguish() {
    CObjectPool* pools[] = {gNubrane.desks, gNubrane.cabinets, gNubrane.baskets};
    for (CObjectPool* p : pools)
      for (UINT i = 0; i < p->GetUsedCount(); i++) Piece(p, i)->SetBurnState(BURN_NONE);
    gNubrane.burning = 0;
  }

  static CFurniture* Piece(CObjectPool* pool, UINT i) {
    void* p = pool->GetUsed(i);
    if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
    if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
    return static_cast<CWasteBasket*>(p);
  }

  // The piece of a pool standing on (col, row), or null.
  static CFurniture* PieceAt(CObjectPool* pool, int col, int row) {
    for (UINT i = 0; i < pool->GetUsedCount(); i++)
      if (Piece(pool, i)->GetCol() == col && Piece(pool, i)->GetRow() == row) return Piece(pool, i);
    return nullptr;
  }

  // Lights a piece as a flame would.
  static void Light(CFurniture* piece, int state = BURN_SMALL) {
    piece->SetBurnState(state);
    gNubrane.burning++;
  }

  // A flame from the pool on (col, row) as burning furniture places one:
  // not the cell's occupant until it moves. Frozen: its birth script is
  // stopped after its first frame shows, so it stays where it is.
  CFlame* PutFlame(int col, int row, bool frozen = true) {
    auto* f = static_cast<CFlame*>(gNubrane.flames->Take());
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    EXPECT_TRUE(f->PlaceAt(col, row, DIR_SAME));
    if (frozen) {
      Run(10);
      f->CAnimObj::Stop();
    }
    return f;
  }

  // The stylus at a view point: down and up (a tap) or down only.
  void Press(POINT p) { hero->OnInput(INPUT_A, p.x, p.y); }
  void Release(POINT p) { hero->OnInput(INPUT_A | INPUT_RELEASED, p.x, p.y); }
  void Tap(POINT p) {
    Press(p);
    Release(p);
  }
  // Where the player's control says the stylus is (view coordinates).
  void HoldAt(POINT p) {
    CInputControl* control = player->GetInputControl();
    const RECT& box = control->GetBox();
    control->SetPosition(UINT(p.x - box.left), UINT(p.y - box.top), UINT(box.right - box.left),
                         UINT(box.bottom - box.top));
  }

  // Runs until the scene's clock (the tick count) has moved on ms.
  void RunTicks(DWORD ms) {
    const DWORD start = GetTickCount();
    for (int guard = 0; guard < 100000 && GetTickCount() - start < ms; guard++) Run(1, 1);
  }

  // Runs until the hero stands still (not busy), at most ms.
  void RunUntilStill(DWORD ms = 8000) {
    for (DWORD t = 0; t < ms; t += 10) {
      Run(10);
      if (!hero->IsBusy()) return;
    }
  }

  int Water() const { return player->GetPropertyValue(PLAYERPROP_WATER); }
  int Health() const { return player->GetPropertyValue(PLAYERPROP_HEALTH); }
  int Score() const { return player->GetPropertyValue(player->PLAYERPROP_SCORE); }
  int Lives() const { return player->GetPropertyValue(player->PLAYERPROP_LIVES); }
  int HeroCell() const { return hero->GetCellIndex(); }
  static int Index(int col, int row) { return row * pTileMap->width + col; }
  static CDrawObj* Draw(CFlame* f) { return static_cast<CDrawObj*>(f); }

  CHero* hero = nullptr;
  CSpray* spray = nullptr;
};

}  // namespace nubrane_test
