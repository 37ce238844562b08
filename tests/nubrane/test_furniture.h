// Helpers of the furniture and worker tests on the shared fixture: an
// open office floor, pieces taken from their pools and put on cells as the
// level map puts them, and a stand-in actor whose target object the test
// sets.
#pragma once

#include <gamekit/object_pool.h>
#include <gamekit/property.h>
#include <telbor/timer.h>

#include <algorithm>

#include "desk_worker.h"
#include "furniture.h"
#include "nubrane_fixture.h"
#include "nubrane_player.h"

namespace nubrane_test {

// A hero or enemy stand-in that the test aims at an object.
class AimingActor : public StandInActor {
 public:
  using StandInActor::StandInActor;
  void Aim(CDrawObj* target) { targetObj = target; }
};

class FurnitureTest : public NubraneTest {
 protected:
  static constexpr int kCols = 8;
  static constexpr int kRows = 6;

  void SetUp() override {
    NubraneTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Load(Grid({"........", "........", "........", "........", "........", "........"})));
    TakeSounds();
  }

  // A piece from pool made the behaviour of (col, row) and placed there.
  template <class T>
  T* Put(CObjectPool* pool, int col, int row, int orientation, int state = BURN_NONE) {
    T* piece = static_cast<T*>(pool->Take());
    if (!piece) return nullptr;
    Cell(col, row)->tile = piece;
    EXPECT_TRUE(piece->PlaceOnCell(col, row, orientation, state));
    return piece;
  }
  CDesk* PutDesk(int col, int row, int orientation = 2, int variant = 0) {
    CDesk* d = static_cast<CDesk*>(gNubrane.desks->Take());
    if (!d) return nullptr;
    d->SetVariant(variant);
    Cell(col, row)->tile = d;
    EXPECT_TRUE(d->PlaceOnCell(col, row, orientation, BURN_NONE));
    return d;
  }
  // A desk that has somebody at it (kind 1 or 2), or nobody (kind 0).
  CDesk* PutDeskWith(bool worker, int col, int row, int orientation = 2) {
    return PutDeskWhere([worker](int kind) { return (kind != WORKER_NONE) == worker; }, col, row, orientation);
  }
  // A desk whose worker is of that kind.
  CDesk* PutDeskOf(int kind, int col, int row, int orientation = 2) {
    return PutDeskWhere([kind](int k) { return k == kind; }, col, row, orientation);
  }
  template <class Wanted>
  CDesk* PutDeskWhere(Wanted wanted, int col, int row, int orientation) {
    for (UINT i = 0; i < gNubrane.desks->GetFreeCount(); i++) {
      CDesk* d = static_cast<CDesk*>(gNubrane.desks->GetFree(i));
      if (!wanted(d->GetWorkerKind())) continue;
      // Take it: move everything before it to the end of the free list.
      while (gNubrane.desks->GetFree(0) != d) gNubrane.desks->Release(gNubrane.desks->Take());
      return PutDesk(col, row, orientation);
    }
    return nullptr;
  }
  CFileCabinet* PutCabinet(int col, int row, int orientation = 2, int variant = 0) {
    CFileCabinet* c = static_cast<CFileCabinet*>(gNubrane.cabinets->Take());
    if (!c) return nullptr;
    c->SetVariant(variant);
    Cell(col, row)->tile = c;
    EXPECT_TRUE(c->PlaceOnCell(col, row, orientation, BURN_NONE));
    return c;
  }
  CWasteBasket* PutBasket(int col, int row, int orientation = 2) {
    return Put<CWasteBasket>(gNubrane.baskets, col, row, orientation);
  }

  // The jet standing on a piece, showing the piece's own picture, so that
  // the two touch wherever the picture has pixels.
  void JetOn(CFurniture* f, int dx = 0, int dy = 0) {
    UINT ids[8] = {};
    ASSERT_GT(f->GetIds(ids), 0u);
    const POINT* p = f->GetPosition();
    JetAt(p->x + dx, p->y + dy, ids[0]);
  }
  void Aim(CFurniture* f) { JetContact(f->GetPieceDrawObj()); }

  int Score() { return player->GetPropertyValue(player->PLAYERPROP_SCORE); }
  UINT FlamesOut() const { return InPlay(gNubrane.flames); }

  AimingActor* MakeAiming(int kind, int col, int row) {
    AimingActor* a = static_cast<AimingActor*>(CElement::Create(new AimingActor(scene->GetRoot(), kind)));
    if (!a) return nullptr;
    actors.push_back(a);
    a->SetCell(col, row);
    EXPECT_TRUE(a->PlaceAt(col, row, DIR_DOWN));
    return a;
  }

  static bool Has(const std::vector<UINT>& v, UINT id) { return std::find(v.begin(), v.end(), id) != v.end(); }

  // Whether the sprite runs a record of script.
  static bool Runs(CAnimObj* obj, QUEUEMSG** script, UINT count) {
    QUEUEMSG* m = obj->GetMessage();
    if (!m || !obj->InQueue()) return false;
    for (UINT i = 0; i < count; i++)
      if (script[i] == m) return true;
    return false;
  }
  static bool Runs(CAnimObj* obj, const SCRIPTREF& s) { return Runs(obj, s.script, s.count); }
};

}  // namespace nubrane_test
