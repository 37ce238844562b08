/*
 * Keeps the level code table and level count, and translates between a level and its code; the
 * table itself is not copied, so it must outlive its use here.
 */
#include <gamekit/level_code.h>

namespace {
const UINT* gTable = nullptr;
UINT gLevelCount = 0;
}  // namespace

void SetLevelCodeTable(const UINT* table) { gTable = table; }
const UINT* GetLevelCodeTable() { return gTable; }

void SetLevelCount(UINT n) { gLevelCount = n > kLevelCodeCount - 1 ? kLevelCodeCount : n; }
UINT GetLevelCount() { return gLevelCount; }

void SetLevelCodes(const UINT* table, UINT levelCount) {
  SetLevelCodeTable(table);
  SetLevelCount(levelCount);
}

int LevelPackIndex(int level, UINT count) {
  if (count == 0) return -1;
  const int n = int(count);
  int m = level % n;
  if (m < 0) m += n;
  // Levels count from 1 and wrap round: with count 5, level 5 gives index 4 and level 6 gives
  // index 0.
  return (m > 0 ? m : n) - 1;
}

UINT GetLevelCode(UINT level) {
  if (!gTable || level < 2 || level > gLevelCount) return ~0u;
  return gTable[level - 2];
}

UINT FindLevelForCode(UINT code) {
  if (!gTable) return 0;
  UINT found = 0;
  for (UINT k = 0; k < gLevelCount; ++k) {
    if (gTable[k] == code) found = k + 2;  // a later equal entry wins
  }
  return found;
}
