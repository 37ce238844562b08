// The world of Olsmere: every game object a level needs, made once when the
// scene opens (CreateOlsmereWorld) and deleted when it closes
// (DeleteOlsmereWorld), held in gOlsmere (olsmere_game.h).
#pragma once

#include <windows.h>

class CScene;

// Clears the game block; the window size, tiles of 32 x 32, 20 columns and
// 15 rows, the world 640 x 480, a release interval of 80, the scene; then
// the controller, the level, the 40 workers, the 20 elevators, the door and
// four of each level object (G, A, B, C, E), in that order. FALSE when one
// cannot be made; what was made stays in the block for DeleteOlsmereWorld.
// TRUE when the level and the controller exist.
BOOL CreateOlsmereWorld(CScene* scene);

// Deletes what exists of the controller, the level, the workers and the
// level objects, each through its own destructor; the elevators and the
// door are elements and go with the scene's tree. Every pointer of the block
// is cleared, so a second call does nothing.
void DeleteOlsmereWorld();

// Tests: CreateOlsmereWorld makes at most n more objects, then fails as if
// out of memory; -1 (the start) sets no limit.
void SetOlsmereWorldMakeLimit(int n);
