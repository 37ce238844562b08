// Stand-ins of the row traffic and the walker spawners, until they are built:
// they lay out nothing and launch nothing, they record how the level map
// called them (gRowTrafficCalls), so that the map's row set-up can be watched.
#pragma once

#include <gamekit/object_pool.h>
#include <telbor/timer.h>
#include <windows.h>

#include <vector>

class CLaneObject;

// One call of SpawnRowTraffic, as it came.
struct SpawnRowCall {
  int row;
  RECT world;
  int tileWidth;
  int tileHeight;
  TObjectPool<CLaneObject>* pool;
  int direction;
  int speed;
  int pattern;
  int phase;  // *phase when called
};

// One walker spawner made: its two walker rows and how often it was armed.
struct SpawnerCall {
  int upperRow;
  int lowerRow;
  int armed;
};

struct ROWTRAFFICCALLS {
  std::vector<SpawnRowCall> spawned;
  std::vector<TObjectPool<CLaneObject>*> started;  // StartRowTraffic, in order
  std::vector<SpawnerCall> spawners;
  void Clear() {
    spawned.clear();
    started.clear();
    spawners.clear();
  }
};

extern ROWTRAFFICCALLS gRowTrafficCalls;

// Lays out the objects of one row: recorded, TRUE.
BOOL SpawnRowTraffic(int row, const RECT* world, int tileWidth, int tileHeight, TObjectPool<CLaneObject>* pool,
                     int direction, int speed, int pattern, int* phase);
// Starts the drive of every used object of the pool: recorded.
void StartRowTraffic(TObjectPool<CLaneObject>* pool);

// A walker spawner between the walker rows r1 (upper) and r2 (lower): a
// stopped timer (CMD_SPAWN_WALKER) under its parent; Arm is recorded.
class CWalkerSpawner : public CETimer {
 public:
  CWalkerSpawner(CElement* parent, int r1, int r2);
  void Arm();
  int GetUpperRow() const { return upperRow; }
  int GetLowerRow() const { return lowerRow; }

 private:
  int upperRow;
  int lowerRow;
  size_t record;  // its entry in gRowTrafficCalls.spawners
};
