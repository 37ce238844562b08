// CCrossingWalker: a walker that crosses between two walker rows along the
// walkways by path search (a tile actor with a path buffer, four
// directions): it walks in from a side of the map to its first cell, follows
// the path, steps one cell on along the walker row it reaches and leaves to
// a side of the map. Its two kinds differ in their sprite sets and walk
// frames.
#pragma once

#include <gamekit/script_records.h>
#include <gamekit/tile_actor.h>
#include <windows.h>

class CCrossingWalker : public CTileActor {
 public:
  static constexpr int kLevel = 400;
  static constexpr UINT kStepMs = 83;

  // Hidden under the scene's root.
  explicit CCrossingWalker(UINT set);
  ~CCrossingWalker() override;

  // Reads the set's first frame.
  BOOL OnInit() override;
  BOOL OnPlaced(int col, int row, int dir) override;
  // ACTOR_KIND_ENEMY.
  BOOL IsKind(int kind) override;
  // One step along the path; at its end the exit script starts.
  BOOL Step() override;
  // Walks in beside cell (col0, row0), along the path to (col1, row1) and
  // out; without a path it stays hidden (and taken from its pool).
  virtual void Launch(int col0, int row0, int col1, int row1);

  // The shared walk moves (up, right, down, left, then their halves), all
  // relative and by speed, written for the tile size.
  static void SetWalkMoves(int tileWidth, int tileHeight);
  static const QUEUEMSG* GetWalkMove(int i);

  int GetPreviousDirection() const { return previous; }
  int GetExitSide() const { return exitSide; }
  const CScriptRecords<8>& GetWalkScript() const { return walk; }

 protected:
  // The walk script by (direction, previous direction) with the kind's
  // frames per direction (up, right, down, left); previous := d.
  void StartWalk(int d, const QUEUEMSG* frames);
  // The kind's entry and exit frames (indices k0 to k1 of the set).
  void SetEntryFrames(UINT k0, UINT k1);

  UINT frameBase = 0;
  int previous = 0;
  int entrySide = 0;
  int exitSide = 0;
  CScriptRecords<5> entry;
  CScriptRecords<6> exit;
  CScriptRecords<8> walk;
  QUEUEMSG sideFrames{};       // the entry and exit frames
  POINT exitTarget = {0, 0};  // in world terms
  UINT exitStep = 1;

 private:
  UINT set;
};

class CCrossingWalkerA : public CCrossingWalker {
 public:
  static constexpr UINT kSet = 0x008B00FA;
  CCrossingWalkerA() : CCrossingWalker(kSet) {}
  void OnMove(int dir) override;
  void Launch(int col0, int row0, int col1, int row1) override;
};

class CCrossingWalkerB : public CCrossingWalker {
 public:
  static constexpr UINT kSet = 0x008B0113;
  CCrossingWalkerB() : CCrossingWalker(kSet) {}
  void OnMove(int dir) override;
  void Launch(int col0, int row0, int col1, int row1) override;
};

// The entry script's last record: the first path step.
void WalkerEntryDone(CAnimObj* obj, UINT a, UINT b);
// The exit script's last record: the walker goes back to crossingWalkers.
void WalkerExitDone(CAnimObj* obj, UINT a, UINT b);
