#include "pickups.h"

#include <gamekit/game_def.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_actor.h>
#include <quarrin/anim_script.h>
#include <telbor/sprite.h>

#include "nubrane_game.h"
#include "script_records.h"

// ---- the pickups ----

void CNubranePickup::OnEnter(CTileActor* actor) {
  if (!present || !actor) return;
  if (actor->OnTileEvent(GetEvent())) OnEvent(TILE_EV_REMOVE);
}

BOOL CNubranePickup::OnEvent(int event) {
  if (event != TILE_EV_REMOVE) return CTileObject::OnEvent(event);
  Show(FALSE);
  present = FALSE;
  // The pools hold the objects as their own class; each kind derives from
  // this one alone, so the address is the same.
  if (CObjectPool* pool = GetPool()) pool->Release(static_cast<void*>(this));
  return TRUE;
}

void CNubranePickup::OnUnhighlight() { CDrawDib::Animate(GetNormalPicture(), nullptr); }
void CNubranePickup::OnHighlight() { CDrawDib::Animate(GetHighlightPicture(), nullptr); }

int CExtinguisher::GetEvent() const { return TILE_EV_WATER; }
CObjectPool* CExtinguisher::GetPool() const { return gNubrane.extinguishers; }
int CMedikit::GetEvent() const { return TILE_EV_HEALTH; }
CObjectPool* CMedikit::GetPool() const { return gNubrane.medikits; }
int CAutoShoot::GetEvent() const { return TILE_EV_AUTOSHOOT; }
CObjectPool* CAutoShoot::GetPool() const { return gNubrane.autoShoots; }

// ---- the water cooler ----

namespace {

using script_records::Frames;

// One or two pictures shown together.
QUEUEMSG SetIds(UINT ms, UINT a, UINT b) { return script_records::SetIds(ms, b ? 2u : 1u, a, b); }

// The spill: the sound, the water running out, the puddle at its fullest.
struct SpillScript {
  QUEUEMSG records[5];
  QUEUEMSG* script[5];
  SpillScript() {
    records[0] = QUEUEMSG{};
    records[0].sync = QMSYNC{QM_SYNC, 1};
    records[1] = QUEUEMSG{};
    records[1].notify = QMNOTIFY{QM_NOTIFY, GC_LOOP_SOUND_AT, CWaterCooler::kSpillSound, 1};
    records[2] = Frames(0x00820023, 0x00820027, 125);
    records[3] = Frames(0x00820028, 0x0082002B, 125);
    records[4] = SetIds(41, 0x0082002C, 0x00820032);
    for (int i = 0; i < 5; i++) script[i] = &records[i];
  }
};

// The water level after u uses (u 0 to 10): one record each.
struct LevelScripts {
  QUEUEMSG records[CWaterCooler::kMaxUses];
  QUEUEMSG* script[CWaterCooler::kMaxUses];
  LevelScripts() {
    for (int u = 0; u < CWaterCooler::kMaxUses; u++) {
      records[u] = u < 10 ? SetIds(41, 0x0082002D + UINT(u / 2), 0x00820032) : Frames(0x00820032, 0x00820032, 41);
      script[u] = &records[u];
    }
  }
};

SpillScript& Spill() {
  static SpillScript s;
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
  water = static_cast<CESprite*>(
      CElement::Create(new CESprite(this, kWaterSet, 0, 0, kWaterLevel, 0, EF_SCROLLABLE | EF_HIDDEN)));
  return water != nullptr;
}

BOOL CWaterCooler::OnPlaced(int, int) {
  if (!water) return FALSE;
  const POINT* p = GetPosition();
  water->CDrawObj::SetPosition(p->x, p->y, 0);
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
  present = FALSE;
  if (water) water->Start(Spill().script, 5);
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
  if (gNubrane.coolers) gNubrane.coolers->Release(static_cast<void*>(this));
  return TRUE;
}

BOOL CWaterCooler::UseOnce() {
  const int u = uses;
  uses = u + 1;
  if (u >= kMaxUses) return FALSE;
  if (water) water->Start(&Levels().script[u], 1);
  return TRUE;
}
