/*
 * Passes the board's path questions on to one framework finder, adding the fixed direction count
 * of four wherever a grid size is given, so the constructor, SetGrid and FreeBuffers cannot
 * disagree on it.
 */
#include "merrivane_path_finder.h"

namespace {
constexpr int kDirections = 4;
}

CMerrivanePathFinder::CMerrivanePathFinder() : CMerrivanePathFinder(kDefaultWidth, kDefaultHeight) {}

CMerrivanePathFinder::CMerrivanePathFinder(int width, int height)
    : finder(width, height, kDirections), blocked(nullptr) {}

CMerrivanePathFinder::~CMerrivanePathFinder() { FreeBuffers(); }

BOOL CMerrivanePathFinder::SetGrid(int width, int height) { return finder.SetGrid(width, height, kDirections); }

// The framework frees its buffers when given a size it refuses.
void CMerrivanePathFinder::FreeBuffers() { finder.SetGrid(0, 0, kDirections); }

void CMerrivanePathFinder::SetMerge(BOOL merge) { finder.SetMerge(merge); }

// The framework asks the game's callback itself.
void CMerrivanePathFinder::SetBlockedCallback(MAZEBLOCKPROC fn) {
  // Kept here as well so that GetBlockedCallback can answer: CMerrivaneLevel::FindPath compares it
  // with MazeBlockingCallback to choose the search that works the rules out in place.
  blocked = fn;
  finder.SetBlockedCallback(fn);
}

int CMerrivanePathFinder::FindPath(int x0, int y0, int x1, int y1) { return finder.FindPath(x0, y0, x1, y1); }

BOOL CMerrivanePathFinder::GetPathCells(int* cells, int max) const { return finder.GetPathCells(cells, max); }

int CMerrivanePathFinder::CellIndex(int x, int y) const { return finder.CellIndex(x, y); }
