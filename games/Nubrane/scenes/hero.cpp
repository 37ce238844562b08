// The hero: walking, spraying, taking pickups, following and contact.
#include "hero.h"

#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/timer.h>

#include "nubrane_game.h"

CHero::CHero()
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, kLevel, 0, 0, TRUE, DIRMODE_EIGHT),
      autoShoot(FALSE),
      alive(FALSE),
      sprayTarget(nullptr),
      tapTimer(nullptr) {}

CHero::~CHero() = default;

BOOL CHero::OnInit() { return CTileActor::OnInit(); }
UINT CHero::OnCommand(UINT, LPARAM) { return 0; }
void CHero::OnDisplay() {}
BOOL CHero::OnTileEvent(int event) { return CTileActor::OnTileEvent(event); }
BOOL CHero::CanShareCell(CTileActor*) { return TRUE; }
BOOL CHero::OnPlaced(int, int, int) { return FALSE; }
BOOL CHero::IsKind(int kind) { return kind == ACTOR_KIND_HERO; }
BOOL CHero::WalkTo(int col, int row) { return CTileActor::WalkTo(col, row); }
BOOL CHero::WalkToCell(int cell) { return CTileActor::WalkToCell(cell); }
BOOL CHero::Approach(CDrawObj* target) { return CTileActor::Approach(target); }
BOOL CHero::CanApproach(CDrawObj*) { return FALSE; }
BOOL CHero::OnArrive() { return FALSE; }
void CHero::ShowStanding(int) {}
void CHero::OnMove(int) {}
void CHero::OnTargetReached(int) {}
BOOL CHero::Step() { return CTileActor::Step(); }
BOOL CHero::OnActionDone() { return CTileActor::OnActionDone(); }
BOOL CHero::IsNear(CDrawObj*) { return FALSE; }
void CHero::OnInput(UINT, int, int) {}
BOOL CHero::CanSprayAt(CDrawObj*) { return FALSE; }
void CHero::HeroMoveCallback(CAnimObj*, UINT, UINT) {}
void CHero::HeroDeathDone(CAnimObj*, UINT, UINT) {}
void CHero::SprayContactCallback(CAnimObj*, UINT, UINT) {}
BOOL CHero::WalkIfAllowed(int, int) { return FALSE; }
void CHero::StopTapTimer() {}
