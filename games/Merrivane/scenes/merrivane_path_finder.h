// CMerrivanePathFinder: the enemies' grid path search on the board.
//
// A thin face over gamekit's CPathFinder that always searches in four
// directions (0 up, 1 right, 2 down, 3 left) and takes the game's blocking
// callback, which carries no user value and which the search asks directly.
// The search, its bounded lists, the trace back and the merging of straight
// runs are the framework's.
#pragma once

#include <windows.h>

#include <gamekit/path_finder.h>

// TRUE when the single step from (x0, y0) to the neighbouring (x1, y1), made
// in the given direction, is blocked (the framework's callback without a user
// value).
typedef PATHSTEPPROC MAZEBLOCKPROC;

class CMerrivanePathFinder {
 public:
  static constexpr int kDefaultWidth = 20;
  static constexpr int kDefaultHeight = 15;

  CMerrivanePathFinder();  // 20 x 15 cells
  CMerrivanePathFinder(int width, int height);
  CMerrivanePathFinder(const CMerrivanePathFinder&) = delete;
  CMerrivanePathFinder& operator=(const CMerrivanePathFinder&) = delete;
  ~CMerrivanePathFinder();

  // Frees any buffers, takes the size and allocates the buffers anew; clears
  // the found mark and the merge switch. FALSE, and no buffers, for a size
  // of 0 or less or a failed allocation.
  BOOL SetGrid(int width, int height);
  // Frees the buffers: FindPath answers kNoBuffers until the next SetGrid.
  // The grid's size goes with them (CellIndex answers -1).
  void FreeBuffers();
  // Collapse straight runs of a found path to their last cell.
  void SetMerge(BOOL merge);
  // nullptr: no step is blocked but those leaving the grid.
  void SetBlockedCallback(MAZEBLOCKPROC fn);
  // The number of path entries; 0 when start = goal (the last path stays);
  // CPathFinder::kNoBuffers, kOverflow or kNoPath (also for a start or goal
  // off the grid).
  int FindPath(int x0, int y0, int x1, int y1);
  // FindPath asking ask(x0, y0, x1, y1, direction) -> bool in place of the
  // callback (see CPathFinder::FindPathAsking).
  template <class Ask>
  int FindPathAsking(int x0, int y0, int x1, int y1, const Ask& ask) {
    return finder.FindPathAsking(x0, y0, x1, y1, ask);
  }
  // The callback SetBlockedCallback stored.
  MAZEBLOCKPROC GetBlockedCallback() const { return blocked; }
  // Writes column + row * width of every entry in path order; FALSE, writing
  // nothing, unless the last search found a path of at most max entries.
  BOOL GetPathCells(int* cells, int max) const;
  // column + row * width, -1 off the grid.
  int CellIndex(int x, int y) const;

  int GetPathLength() const { return finder.GetPathLength(); }
  int GetWidth() const { return finder.GetWidth(); }
  int GetHeight() const { return finder.GetHeight(); }

 private:
  CPathFinder finder;
  MAZEBLOCKPROC blocked;
};
