/*
 * Gives each pickup its event and its pool, and runs the water cooler from placing to release.
 * Walking into a full cooler clears its present mark and plays the spill on the child water
 * sprite; UseOnce then counts flames and swaps in a picture of the remaining water. The scripts
 * are static tables shared by all coolers, while the mark, the sprite and the count belong to one
 * cooler.
 */
#include "pickups.h"

#include <gamekit/game_def.h>
#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/script_records.h>
#include <gamekit/tile_actor.h>
#include <quarrin/anim_script.h>
#include <telbor/sprite.h>

#include "nubrane_game.h"

// ---- the pickups ----

int CExtinguisher::GetEvent() const { return TILE_EV_WATER; }
TObjectPool<CExtinguisher>* CExtinguisher::GetPool() const { return gNubrane.extinguishers; }
int CMedikit::GetEvent() const { return TILE_EV_HEALTH; }
TObjectPool<CMedikit>* CMedikit::GetPool() const { return gNubrane.medikits; }
int CAutoShoot::GetEvent() const { return TILE_EV_AUTOSHOOT; }
TObjectPool<CAutoShoot>* CAutoShoot::GetPool() const { return gNubrane.autoShoots; }

// ---- the water cooler ----

namespace {

using script_records::Frames;
using script_records::Notify;
using script_records::SetIds;
using script_records::Sync;

// The spill: the sound, the water running out, the puddle at its fullest.
using SpillScript = CScriptRecords<5>;

// The water level after u uses (u 0 to 10): one record each.
struct LevelScripts {
  // Two uses share a picture: u 0 and 1 show 0x0082002D, u 8 and 9 show 0x00820031, each together
  // with 0x00820032, which is left alone at u 10.
  CScriptRecords<CWaterCooler::kMaxUses> records;
  LevelScripts() {
    for (int u = 0; u < CWaterCooler::kMaxUses; u++)
      records.Add(u < 10 ? SetIds(41, {0x0082002D + UINT(u / 2), 0x00820032}) : Frames(0x00820032, 0x00820032, 41));
  }
};

// Built on the first call. SpillScript's size of 5 must match the number of records listed here.
SpillScript& Spill() {
  static SpillScript s{Sync(1), Notify(GC_LOOP_SOUND_AT, CWaterCooler::kSpillSound, 1),
                       Frames(0x00820023, 0x00820027, 125), Frames(0x00820028, 0x0082002B, 125),
                       SetIds(41, {0x0082002C, 0x00820032})};
  return s;
}

LevelScripts& Levels() {
  static LevelScripts s;
  return s;
}

}  // namespace

CWaterCooler::CWaterCooler(CElement* parent) : CTileObject(parent, kSpriteSet, kLevel), water(nullptr), uses(0) {}

CWaterCooler::~CWaterCooler() = default;  // the water sprite goes with the cooler's children

BOOL CWaterCooler::OnInit() {
  if (!CTileObject::OnInit()) return FALSE;
  water = MakeElement(new CESprite(this, kWaterSet, 0, 0, kWaterLevel, 0, EF_SCROLLABLE | EF_HIDDEN));
  return water != nullptr;
}

BOOL CWaterCooler::OnPlaced(int, int) {
  if (!water) return FALSE;
  const POINT* p = GetPosition();
  water->CDrawObj::SetPosition(p->x, p->y, 0);
  // Coolers come from a pool, so the count of an earlier placing has to be cleared.
  uses = 0;
  CDrawDib::Animate(kFull, nullptr);
  return TRUE;
}

void CWaterCooler::OnUnhighlight() { CDrawDib::Animate(present ? kFull : kSpilled, nullptr); }

void CWaterCooler::OnHighlight() {
  if (present) CDrawDib::Animate(kFullHighlight, nullptr);
}

void CWaterCooler::OnEnter(CTileActor*) {
  if (!present) return;
  // Cleared before the spill starts, so walking in again neither restarts the script nor refills
  // the puddle.
  present = FALSE;
  if (water) water->Start(Spill().Script(), Spill().Count());
}

BOOL CWaterCooler::OnEvent(int event) {
  if (event != TILE_EV_REMOVE) return CTileObject::OnEvent(event);
  Show(FALSE);
  // The puddle goes with the cooler.
  if (water) {
    water->Stop(FALSE);
    water->Show(FALSE);
  }
  present = FALSE;
  // Released last, once the sprite is stopped and the mark cleared, because the pool may then hand
  // the cooler out again.
  if (gNubrane.coolers) gNubrane.coolers->Release(this);
  return TRUE;
}

BOOL CWaterCooler::UseOnce() {
  const int u = uses;
  uses = u + 1;
  // The count goes up before this test. With uses at 10 the call plays record 10, the last one,
  // and answers TRUE; at 11 it answers FALSE before the table is indexed past its end.
  if (u >= kMaxUses) return FALSE;
  if (water) water->Start(&Levels().records.Script()[u], 1);
  return TRUE;
}
