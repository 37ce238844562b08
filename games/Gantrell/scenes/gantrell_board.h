// The Gantrell field: the world element and its timer, the geometry of the
// cells on the window, the board and wall tiles, the brick images, each
// player's hit counts and the rules of a hit on a brick.
#pragma once

#include <windows.h>

class CBall;
class CScene;

// Clears the block; the world element, the level-cleared timer, then the
// field. FALSE when a piece cannot be made.
BOOL CreateWorld(CScene* scene);
// The geometry and the tiles: n = min(W / cw, 18) columns from level column
// o = (18 - n) / 2, d = (H - 2 ch) / ch open rows; walls when n cw < W.
BOOL BuildBoard();
// The fixed and brick images and the break sprites; FALSE when one is
// missing.
BOOL LoadBoardImages();
// The images loaded and expanded to plain pixels, those that are there.
void ExpandImages(const UINT* ids, int count);
// The current player's level (member (L - 1) mod count), its hit counts
// rebuilt when the player asks for it or the level changed.
void LoadLevel();
// Walls and board cells for the current player's record and hit counts.
void DrawBoard();
// One hit on the brick of code b in brick row row, visible column col, at
// (x, y).
void HitBrick(int b, int row, int col, int x, int y);
// A ball (at x, y) entered the cell: TRUE when it bounces off it (the ball,
// when given, is told); through: a brick is hit without a bounce.
BOOL TestBrick(int row, int col, int x, int y, BOOL through, CBall* ball = nullptr);
// A shot entered the cell: TRUE when it hit a brick (fixed blocks let it
// pass).
BOOL ShotHitsBrick(int row, int col, int x, int y);
// Play runs on the current player's board and bricks are left to hit; a
// command or message that arrives late (its timer killed, the board cleared
// or the game ended meanwhile) checks this before it acts.
BOOL PlayOnUnclearedBoard();
// Play runs on a board whose last brick went: the level-cleared timer runs.
BOOL PlayOnClearedBoard();
void HidePowerUps();
// Every ball stopped, the paddle reset, the power-ups hidden.
void StopPlayObjects();
// The board and wall tiles given back to the scene.
void FreeBoardResources();
// The backdrop: image 0x00820004 repeated over the window below everything.
BOOL CreateBackdrop(CScene* scene);
