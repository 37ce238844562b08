// CPathFinder: a route between two cells of a rectangular grid, in four or
// eight directions, where a callback of the caller says which single steps
// are blocked.
//
// The search is greedy best-first, guided only by the squared distance to the
// goal, with fixed lists of 260 entries; the cost grid is rebuilt on every
// search and nothing is allocated while searching. Directions: 0 up (y - 1),
// 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left.
#pragma once

#include <windows.h>

// TRUE when the single step from (x0, y0) to the neighbouring (x1, y1), in
// the given direction, is blocked.
typedef BOOL (*PATHBLOCKPROC)(int x0, int y0, int x1, int y1, int direction, void* user);

class CPathFinder {
 public:
  // Results of FindPath besides a path length above 0.
  static constexpr int kNoBuffers = -10;
  static constexpr int kSameCell = 0;
  static constexpr int kOverflow = -20;  // the open list or the trace back overflowed
  static constexpr int kNoPath = -30;
  static constexpr int kMaxEntries = 260;

  CPathFinder();  // 20 x 15 cells, four directions
  CPathFinder(int width, int height, int directions);
  CPathFinder(const CPathFinder&) = delete;
  CPathFinder& operator=(const CPathFinder&) = delete;
  virtual ~CPathFinder();

  // Frees the buffers, takes the size and the direction count (4 or 8) and
  // allocates the buffers anew; clears the found mark and the merge switch.
  // FALSE, and no buffers, for a size of 0 or less, another direction count
  // or a failed allocation.
  BOOL SetGrid(int width, int height, int directions);
  void SetBlockedCallback(PATHBLOCKPROC fn, void* user);
  // Collapse straight runs of a found path to their last cell.
  void SetMerge(BOOL merge);
  // The number of path entries, or kNoBuffers, kSameCell (the last path
  // stays), kOverflow or kNoPath (also for a start or goal outside the grid).
  int FindPath(int x0, int y0, int x1, int y1);
  // Writes the cell index x + y * width of every entry, in path order; FALSE,
  // writing nothing, unless the last search found a path of at most max entries.
  BOOL GetPathCells(int* cells, int max) const;
  // x + y * width, or -1 outside the grid.
  int CellIndex(int x, int y) const;

  int GetPathLength() const { return pathLength; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }

 private:
  struct OPENENTRY {
    int x, y, estimate, direction;
  };
  struct PATHENTRY {
    int x, y, direction;
  };

  void FreeBuffers();
  BOOL Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  BOOL Blocked(int x0, int y0, int x1, int y1, int direction) const;
  int Search(int x0, int y0, int x1, int y1);
  int Trace(int x0, int y0, int x1, int y1);
  void Merge();

  BOOL merge;
  BOOL found;
  int height;
  int width;
  int cellCount;
  int pathLength;
  int openCount;
  int directions;
  // The neighbour being visited.
  int cursorX;
  int cursorY;
  int cursorDirection;
  WORD* cost;        // one per cell, row-major
  OPENENTRY* open;   // kMaxEntries
  PATHENTRY* path;   // kMaxEntries
  PATHBLOCKPROC blocked;
  void* user;
};
