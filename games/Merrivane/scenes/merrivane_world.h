// The world of Merrivane: every game object a level needs, made once when
// the scene opens (CreateWorld) and deleted when it closes (DeleteWorld),
// held in gWorld (merrivane_game.h); and the choice of a level's map.
#pragma once

#include <windows.h>

class CScene;

// Clears the world table (not its last random spot), speed mode 2, the
// figure record templates reset, the frame and board metrics, then the
// controller, the board, the runner, the enemies, the spawn points, the hide
// spots, the level items, the holes and the two bonus items, in that order.
// FALSE when one cannot be made; what was made is deleted again and the
// table is left cleared.
BOOL CreateWorld(CScene* scene);

// Deletes every object of a complete world, each through its own
// destructor, in creation order; nothing for a world not made. The table's
// pointers are cleared.
void DeleteWorld();

// Tests: CreateWorld makes at most n more objects, then fails as if out of
// memory; -1 (the start) sets no limit.
void SetWorldMakeLimit(int n);

// The map of a level with the world's map count: gWorld.levelInPack =
// level mod count, and the answer is (level mod count, or count when that is
// 0) - 1; -1 without maps.
int ChooseLevelMap(int level);
