/*
 * Appends each call to one global log, gRowTrafficCalls, and does nothing else with it; a spawner
 * keeps the index of its log entry so that Arm can count there.
 */
#include "row_traffic_standin.h"

#include "dravolet_game.h"

ROWTRAFFICCALLS gRowTrafficCalls;

BOOL SpawnRowTraffic(int row, const RECT* world, int tileWidth, int tileHeight, TObjectPool<CLaneObject>* pool,
                     int direction, int speed, int pattern, int* phase) {
  SpawnRowCall c = {};
  c.row = row;
  if (world) c.world = *world;
  c.tileWidth = tileWidth;
  c.tileHeight = tileHeight;
  c.pool = pool;
  c.direction = direction;
  c.speed = speed;
  c.pattern = pattern;
  // A null phase is logged as 0, just as a null world leaves an all-zero rectangle.
  c.phase = phase ? *phase : 0;
  gRowTrafficCalls.spawned.push_back(c);
  return TRUE;
}

void StartRowTraffic(TObjectPool<CLaneObject>* pool) { gRowTrafficCalls.started.push_back(pool); }

CWalkerSpawner::CWalkerSpawner(CElement* parent, int r1, int r2)
    : CETimer(parent, CMD_SPAWN_WALKER, 0, 0, 1), upperRow(r1), lowerRow(r2), record(gRowTrafficCalls.spawners.size()) {
  gRowTrafficCalls.spawners.push_back(SpawnerCall{r1, r2, 0});
}

void CWalkerSpawner::Arm() {
  // After Clear the index may lie past the end; the call then goes unrecorded.
  if (record < gRowTrafficCalls.spawners.size()) gRowTrafficCalls.spawners[record].armed++;
}
