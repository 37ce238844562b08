#include "enemy.h"

#include "merrivane_game.h"

CEnemy::CEnemy() : CActor(kImages) {}
CEnemy::~CEnemy() = default;

void CEnemy::OnHoleTimer(BOOL) {}
BOOL CEnemy::SetCell(int newCell) { return CActor::SetCell(newCell); }
void CEnemy::Respawn() {}
void CEnemy::NextStep(UINT) { ChooseMove(); }
void CEnemy::OnLanded() { CActor::OnLanded(); }
void CEnemy::PlaceAt(int newCell, int x, int y, QUEUEMSG** script, UINT count) {
  CActor::PlaceAt(newCell, x, y, script, count);
}
void CEnemy::Remove() { CActor::Remove(); }
void CEnemy::OnDisplay() { CActor::OnDisplay(); }
void CEnemy::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
void CEnemy::ChooseMove() {}
void CEnemy::Die() {}
BOOL CEnemy::TakeItem(CCollectible*) { return FALSE; }
void CEnemy::DropItem() {}
void CEnemy::ThrowItem(int) {}
int CEnemy::GetIndex() const {
  for (int i = 0; i < kMaxEnemies; i++)
    if (gWorld.enemies[i] == this) return i;
  return -1;
}
void CEnemy::NoteRunner(int, LPARAM) {}
void CEnemy::BackToCentre() {}
void CEnemy::LetGoOfItem() {}
BOOL CEnemy::WantsToThrow(int, int) { return FALSE; }
