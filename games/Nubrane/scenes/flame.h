// CFlame: a roaming flame of Nubrane. Burning furniture releases it onto its
// own cell; it wanders the map one cell at a time (single steps, never
// paths), heads for unburnt furniture and for the hero when it sees one in a
// straight line, sets light to the furniture whose cell it reaches, hurts the
// hero on contact, and dies at the water jet or at a spilled water cooler.
//
// Eighteen flames live in the game block's flame pool (as CFlame*); the
// pool's used list is the list of flames in play.
#pragma once

#include <gamekit/tile_actor.h>
#include <quarrin/anim_script.h>
#include <telbor/connector.h>
#include <windows.h>

class CScriptArray;

class CFlame : public CTileActor, public CClientConnector {
 public:
  static constexpr UINT kSpriteSet = 0x008B0005;
  static constexpr int kLevel = 600;
  static constexpr int kNoHeading = 9;  // choose one at random
  static constexpr int kTries = 10;     // headings tried per step
  static constexpr UINT kMoveRecords = 4;
  static constexpr UINT kDeathSound = 0x01850003;
  // Frame ranges: normal and browsed.
  static constexpr UINT kNormalFirst = 0x00820006;
  static constexpr UINT kNormalLast = 0x00820009;
  static constexpr UINT kBrowsedFirst = 0x0088000E;
  static constexpr UINT kBrowsedLast = 0x00880011;

  // Under the scene's root element, picked by its bounds, without path
  // buffer, eight directions; its own copy of the move script.
  CFlame();
  ~CFlame() override;

  // ---- the element's operations ----
  // The base; while alive the frame range follows the pointer.
  void OnBrowse(BOOL over) override;

  // ---- the connector's ----
  // MSG_SPRAY_CONTACT (wParam the jet's drawing part): touched by the jet,
  // 50 points and the flame dies. Other messages are ignored.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- the tile actor's ----
  // TILE_EV_REMOVE while alive: the death script, off the jet, back to the
  // pool; then for every event the base.
  BOOL OnTileEvent(int event) override;
  // Only the hero may step into a flame's cell.
  BOOL CanShareCell(CTileActor* other) override;
  // FALSE without the move script; else alive, no heading, on the jet, the
  // birth script.
  BOOL OnPlaced(int col, int row, int dir) override;
  // ACTOR_KIND_ENEMY.
  BOOL IsKind(int kind) override;
  // The end of a one-cell move: the cell catches light, a spilled cooler may
  // put the flame out, else the base (the cell's OnEnter, then Step).
  BOOL OnArrive() override;
  // Starts the one-tile move toward dir.
  void OnMove(int dir) override;
  // Where to go: a target seen along the four lines, else the heading kept;
  // up to ten headings tried, then one idle animation.
  BOOL Step() override;

  BOOL IsAlive() const { return alive; }
  BOOL IsBrowsed() const { return browsed; }
  int GetHeading() const { return heading; }
  void SetHeading(int dir) { heading = dir; }
  // The private move script (NULL when it could not be made).
  CScriptArray* GetMoveScript() const { return moveScript; }
  const QUEUEMSG& GetMoveRecord() const { return moveRecord; }
  const QUEUEMSG& GetRangeRecord() const { return rangeRecord; }

  using CTileActor::operator new;
  using CTileActor::operator delete;

 private:
  // The tiles' TILE_QUERY_KIND / hero test and the walk test of one line.
  void LookAlong(int dir, int* best);

  int heading;
  BOOL alive;
  BOOL browsed;
  CScriptArray* moveScript;  // owned; its range and move records are these two
  QUEUEMSG rangeRecord;
  QUEUEMSG moveRecord;
};

// The flame scripts shared by every flame (birth, browsed idle, death).
QUEUEMSG** FlameBirthScript(UINT* count);
QUEUEMSG** FlameBrowsedIdleScript(UINT* count);
QUEUEMSG** FlameDeathScript(UINT* count);
