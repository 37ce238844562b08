// The roaming flames.
#include "flame.h"

#include <gamekit/script_array.h>
#include <telbor/scene.h>
#include <telbor/title.h>

CFlame::CFlame()
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, kLevel, 0, EF_PICKBOUNDS, FALSE, DIRMODE_EIGHT),
      heading(kNoHeading),
      alive(FALSE),
      browsed(FALSE),
      moveScript(nullptr),
      rangeRecord{},
      moveRecord{} {}

CFlame::~CFlame() { delete moveScript; }

void CFlame::OnBrowse(BOOL over) { CTileActor::OnBrowse(over); }
void CFlame::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
BOOL CFlame::OnTileEvent(int event) { return CTileActor::OnTileEvent(event); }
BOOL CFlame::CanShareCell(CTileActor* other) { return other && other->IsKind(ACTOR_KIND_HERO); }
BOOL CFlame::OnPlaced(int, int, int) { return FALSE; }
BOOL CFlame::IsKind(int kind) { return kind == ACTOR_KIND_ENEMY; }
BOOL CFlame::OnArrive() { return CTileActor::OnArrive(); }
void CFlame::OnMove(int) {}
BOOL CFlame::Step() { return FALSE; }
void CFlame::LookAlong(int, int*) {}

QUEUEMSG** FlameBirthScript(UINT* count) {
  if (count) *count = 0;
  return nullptr;
}
QUEUEMSG** FlameBrowsedIdleScript(UINT* count) {
  if (count) *count = 0;
  return nullptr;
}
QUEUEMSG** FlameDeathScript(UINT* count) {
  if (count) *count = 0;
  return nullptr;
}
