// CHero: the player's character of Nubrane. A tile actor that walks the
// level map along paths in eight directions and sprays water at flames and
// burning furniture from within reach.
//
// The stylus alone steers it (OnInput, handed on by the scene): a tap on a
// flame or on burning furniture sends it there to spray, a tap elsewhere
// sends it walking, and a stylus held down re-targets the walk every 500 ms
// (the tap timer, CMD_TAP_WALK). The hero loses one health point for each
// flame that touches it and dies at 0; after every refresh it tells the level
// map where it is (MSG_SCROLL_FOLLOW), so the view follows it.
//
// One hero per program, made by the level controller. The pools hold the
// flames as CFlame* and the furniture as pointers to their own classes.
#pragma once

#include <gamekit/tile_actor.h>
#include <telbor/connector.h>
#include <windows.h>

class CDrawObj;
class CETimer;

class CHero : public CTileActor, public CServerConnector {
 public:
  static constexpr UINT kSpriteSet = 0x008B00D4;
  static constexpr int kLevel = 800;
  static constexpr UINT kTapPeriod = 500;       // ms between re-targets while the stylus is held
  static constexpr UINT kPickupSound = 0x0B850001;
  static constexpr UINT kHurtSound = 0x0B850006;
  static constexpr UINT kDeathSound = 0x0B850005;
  static constexpr UINT kSpraySound = 0x01850001;

  // Under the scene's root element, with a path buffer, eight directions.
  CHero();
  ~CHero() override;

  // ---- the element's operations ----
  // The base, then the tap timer (a child) and the display hook; FALSE
  // without the timer.
  BOOL OnInit() override;
  // CMD_TAP_WALK walks toward the stylus while the hero is alive and its
  // player's input is enabled; every other command is ignored.
  UINT OnCommand(UINT id, LPARAM lParam) override;

  // ---- the drawing part's ----
  // After every refresh while alive: the follow broadcast, then one flame
  // contact at most.
  void OnDisplay() override;

  // ---- the tile actor's ----
  // TILE_EV_WATER, TILE_EV_HEALTH: refused (FALSE) when full, else refilled;
  // TILE_EV_AUTOSHOOT: the controller's automatic spray; each taken plays the
  // pickup sound. Other events go to the base.
  BOOL OnTileEvent(int event) override;
  // Any actor may enter the hero's cell (flames do, and hurt it).
  BOOL CanShareCell(CTileActor* other) override;
  // FALSE without the tap timer; else alive, full health and water, the
  // automatic spray off, standing facing dir.
  BOOL OnPlaced(int col, int row, int dir) override;
  // ACTOR_KIND_HERO.
  BOOL IsKind(int kind) override;
  // Each stops the tap timer, then the base.
  BOOL WalkTo(int col, int row) override;
  BOOL WalkToCell(int cell) override;
  BOOL Approach(CDrawObj* target) override;
  // Water left.
  BOOL CanApproach(CDrawObj* target) override;
  // Nothing while dead; the base without the automatic spray; with it the
  // hero takes what its cell offers and sprays the first reachable flame.
  BOOL OnArrive() override;
  void ShowStanding(int dir) override;
  void OnMove(int dir) override;
  // Starts the jet toward dir; when it started, one water unit and the
  // spraying pose.
  void OnTargetReached(int dir) override;
  BOOL Step() override;
  // After a spray: with the automatic spray on the hero looks for the next
  // flame before going on.
  BOOL OnActionDone() override;
  // Both positions in world coordinates no further apart than the reach on
  // either axis.
  BOOL IsNear(CDrawObj* target) override;

  // ---- own operations ----
  // The current player's input; (x, y) is the stylus point in view
  // coordinates.
  void OnInput(UINT action, int x, int y);
  // Sprays target at once when it is within reach on a straight line or an
  // exact diagonal and water is left; TRUE when the hero sprays. The hero's
  // target object stays; the jet is aimed at it, or at target when the hero
  // approaches nothing.
  BOOL CanSprayAt(CDrawObj* target);

  BOOL IsAlive() const { return alive; }
  BOOL IsAutoShoot() const { return autoShoot; }
  void SetAutoShoot(BOOL on) { autoShoot = on ? TRUE : FALSE; }
  CDrawObj* GetSprayTarget() const { return sprayTarget; }
  CETimer* GetTapTimer() const { return tapTimer; }

  // The hero's script functions.
  static void HeroMoveCallback(CAnimObj* obj, UINT a, UINT b);
  static void HeroDeathDone(CAnimObj* obj, UINT a, UINT b);
  // The jet's contact broadcast (on the CSpray sprite).
  static void SprayContactCallback(CAnimObj* obj, UINT a, UINT b);

  using CTileActor::operator new;
  using CTileActor::operator delete;

 private:
  // The cell (col, row) lets the hero walk in.
  BOOL MayEnter(int col, int row);
  // Walks to (col, row) by a path when the cell lets the hero in; TRUE when
  // a path was found.
  BOOL WalkIfAllowed(int col, int row);
  // Stops the tap timer (a stylus release, a death, a new placing, a walk).
  void StopTapTimer();

  BOOL autoShoot;
  BOOL alive;
  CDrawObj* sprayTarget;  // what CanSprayAt sprays at (a flame, with the automatic spray), or null
  CETimer* tapTimer;      // a child of the hero
};
