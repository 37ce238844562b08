// The items: level items, their flight, and the two bonus items.
#include "collectible.h"

#include <gamekit/script_array.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "merrivane_game.h"

void CollectibleAnimCallback(CAnimObj*, UINT, UINT) {}

CCollectible::CCollectible() : CCollectible(kItemImages, KIND_LEVEL_ITEM) {}
CCollectible::CCollectible(UINT resid, UINT itemKind)
    : CESprite(pScene ? pScene->GetRoot() : nullptr, resid, 0, 0, kLevel, 0, kFlags), kind(itemKind) {}
CCollectible::~CCollectible() = default;
BOOL CCollectible::OnInit() { return CESprite::OnInit(); }
void CCollectible::Reset() {
  active = FALSE;
  cell = -1;
}
void CCollectible::PlaceItem(int newCell, int, int, QUEUEMSG**, UINT) {
  cell = newCell;
  active = TRUE;
}
void CCollectible::PlaceAtCell(int newCell) { PlaceItem(newCell, 0, 0, nullptr, 0); }
void CCollectible::ThrowTo(int, int) {}
void CCollectible::PlaceForBonus(int newCell, int, int) {
  cell = newCell;
  active = FALSE;
}
void CCollectible::Subscribe(BOOL, BOOL) {}
void CCollectible::CollectLevelItem(int) { Reset(); }
int CCollectible::GetWorldPosition(POINT* out) {
  if (out) *out = POINT{0, 0};
  return active ? cell : -1;
}
void CCollectible::OnDisplay() {}
void CCollectible::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
void CCollectible::OnLanded() {}
void CCollectible::OnShown() {}
void CCollectible::OnTaken() {}
void CCollectible::OnExpired() {}
QUEUEMSG** CCollectible::StillScript(UINT* count) {
  if (count) *count = 0;
  return nullptr;
}
void CCollectible::Play() {}
