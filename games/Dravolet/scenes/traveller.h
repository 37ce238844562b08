// CTraveller: the sprite the player steers, one cell per command, from the
// start cell to the open destination of its own index. A tile actor of four
// directions without paths; after every refresh it tells the level map where
// it is (MSG_SCROLL_FOLLOW, so the view follows it) and looks for contact
// with the traffic and the walkers (MSG_TRAVELLER_HIT).
//
// Its scripts are its own (each traveller has its own sprite set): walk,
// stand, arrive, death and the step out of the vehicle. The walk scripts'
// speed follows the cell just entered: 166 ms a frame on ground, 83 elsewhere.
#pragma once

#include <gamekit/script_records.h>
#include <gamekit/tile_actor.h>
#include <telbor/connector.h>
#include <windows.h>

class CTraveller : public CTileActor, public CServerConnector {
 public:
  static constexpr int kLevel = 400;
  static constexpr UINT kFastMs = 83;
  static constexpr UINT kGroundMs = 166;
  static constexpr UINT kStandMs = 250;
  static constexpr UINT kFrameMs = 125;
  static constexpr UINT kLastDeathMs = 375;
  // The stylus press and release (command 16, and 16 released) with the
  // position control's method.
  static constexpr UINT kTap = 16;
  static constexpr UINT kTapRelease = 0x10000010;
  static constexpr int kStylusMethod = 3;

  // Traveller index (0 to 4) under the scene's root, its set 0x008B00F5 + index.
  explicit CTraveller(int index);
  ~CTraveller() override;

  // The base, the scripts (from the set's frames and the tile size) and the
  // display hook; FALSE without the sprite's record.
  BOOL OnInit() override;
  // After every refresh while alive: the follow broadcast, then the contact
  // test against laneTraffic, crossingWalkers and rowWalkers.
  void OnDisplay() override;

  // ---- the tile actor's ----
  // Not alive, hidden, best row := row.
  BOOL OnPlaced(int col, int row, int dir) override;
  // ACTOR_KIND_HERO.
  BOOL IsKind(int kind) override;
  // The end of a walk: the row points, the cell's OnEnter, then the held
  // direction again or the standing script.
  BOOL OnArrive() override;
  // 8: the current facing; 0 to 3: that standing script.
  void ShowStanding(int dir) override;
  // The speed by the entered cell; a destination ends the walk (+750 and
  // the arrival script), else the walk script of dir.
  void OnMove(int dir) override;

  // ---- own operations ----
  // The scene's input (command, the point in view coordinates, the method:
  // the control's parameter).
  void HandleInput(UINT command, int x, int y, int method);
  // The script that steps out of the vehicle (TravellerStartCallback).
  void StartStepOut();
  // The death script (MSG_TRAVELLER_HIT).
  void StartDeath();

  BOOL IsAlive() const { return alive; }
  void SetAlive(BOOL on) { alive = on ? TRUE : FALSE; }
  int GetIndex() const { return index; }
  // The ms per frame and step of the walk started last.
  UINT GetWalkMs() const { return walkMs; }

  // ---- the scripts' callbacks ----
  // In the vehicle's arrival script: the current traveller steps out.
  static void TravellerStartCallback(CAnimObj* obj, UINT a, UINT b);
  // The level runs again, the vehicle leaves, the traveller is alive.
  static void TravellerStartDone(CAnimObj* obj, UINT a, UINT b);
  // One more delivered; the next traveller (or the level won).
  static void TravellerArriveDone(CAnimObj* obj, UINT a, UINT b);
  // MSG_LIFE_LOST.
  static void TravellerDeathDone(CAnimObj* obj, UINT a, UINT b);

  using CTileActor::operator new;
  using CTileActor::operator delete;

 private:
  void Play(CScriptRecords<5>& s) { CAnimObj::Start(s.Script(), s.Count()); }
  void AddScore(int points);
  // The id of frame k of the traveller's set.
  UINT FrameId(UINT k) const;
  void BuildScripts();

  BOOL alive = FALSE;
  int index;
  int bestRow = 0;
  UINT heldCommand = 0;
  int inset = 0;  // the contact test's margin: a fifth of a tile
  UINT walkMs = kFastMs;
  UINT frameBase = 0;  // the id of the set's first frame

  CScriptRecords<5> walk[4];  // up, right, down, left
  CScriptRecords<11> stand[4];
  CScriptRecords<9> arrive;
  CScriptRecords<6> death;
  CScriptRecords<6> stepOut;
};
