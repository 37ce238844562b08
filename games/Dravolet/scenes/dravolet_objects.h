// The game's objects, made once when the scene opens and deleted when it
// closes: the path finder, the walker spawners' parent, the cell kinds, the
// destination markers, the pools, the level map and the controller with its
// actors. Neither call needs the HUD (the controller's CreateHud), so tests
// and the fuzz target make the game's objects on any scene that has the
// game's files.
#pragma once

#include <windows.h>

class CDravoletScene;
class CScene;

// Clears the block, then makes every object in the game's order; FALSE at
// the first that cannot be made (DeleteDravoletObjects frees what was made).
BOOL CreateDravoletObjects(CScene* scene);
// Deletes the controller, the level map, the path finder, the cell kinds,
// the markers and the pools; the sprites among the game's objects go with
// the scene's tree. The block is cleared.
void DeleteDravoletObjects();
