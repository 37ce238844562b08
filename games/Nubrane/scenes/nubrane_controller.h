// CNubraneController: runs the levels of Nubrane and draws its head-up
// display.
//
// It makes the game's reusable objects once (the hero and its jet, the three
// shared cell behaviours, the level element with the furniture and pickups,
// the pools' contents), starts, resets, runs and stops a level, decides when
// a level is won, and shows the HUD: the water gauge (left) and the health
// gauge (right), which follow the current player's two game properties; four
// arrows that light toward flames and burning furniture outside the visible
// part of the map; and the icon of the automatic spray while it lasts.
//
// The level element here holds the pieces of a level (furniture and
// pickups); the level map has its own level element for its two layers.
#pragma once

#include <telbor/connector.h>
#include <windows.h>

class CElement;
class CEDrawSprite;
class CESprite;
class CETimer;
class CNubranePlayer;
class CProperty;

class CNubraneController : public CClientConnector {
 public:
  // ---- the HUD's resources ----
  static constexpr UINT kGaugeFrame = 0x0A820047;    // still frame of both gauges
  static constexpr UINT kGaugeBarSet = 0x0A8B006C;   // the bar (frames 0, 1, 2)
  static constexpr UINT kGaugeMateSet = 0x0A8B006D;  // its companion
  static constexpr UINT kGaugeClipInset = 0x0A820044;  // its width moves the clip's left edge
  static constexpr UINT kWaterIconSet = 0x008B0137;
  static constexpr UINT kHealthIconSet = 0x008B0135;
  static constexpr UINT kIconWidthImage = 0x00820036;
  static constexpr UINT kArrowSet = 0x008B020E;
  static constexpr UINT kArrowUpOff = 0x00870212;     // the on image is the next id
  static constexpr UINT kArrowRightOff = 0x00870214;
  static constexpr UINT kArrowDownOff = 0x00870216;
  static constexpr UINT kArrowLeftOff = 0x00820210;
  static constexpr UINT kAutoShootSet = 0x008B0139;
  static constexpr UINT kAutoShootIcon = 0x0082013A;
  static constexpr UINT kWarningSound = 0x0B850008;
  static constexpr int kHudLevel = 9996;
  static constexpr UINT kArrowsPeriod = 500;  // ms
  static constexpr UINT kEndDelay = 500;      // ms from the last fire out to the level's end
  static constexpr int kAutoShootRecords = 22;

  enum : int { ARROW_UP = 0, ARROW_RIGHT = 1, ARROW_DOWN = 2, ARROW_LEFT = 3 };

  // Every field null or 0.
  CNubraneController();
  // Deletes the hero, the water jet and the three shared cell behaviours
  // (the HUD's sprites and the level element go with the scene's tree).
  ~CNubraneController() override;
  CNubraneController(const CNubraneController&) = delete;
  CNubraneController& operator=(const CNubraneController&) = delete;

  // The property announcements of both players' health and water: only the
  // current player's move the gauges.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // Once, when the scene opens (CreateNubraneObjects): the jet and the hero,
  // the three shared cell behaviours, the level element under the scene's
  // root (disabled), and the pools' contents; FALSE at the first failure.
  // Needs no HUD, nor do the level's start, reset, play and stop below (they
  // skip the HUD's pieces that were not built).
  BOOL CreateObjects();
  // The HUD under parent (its layout in units of the floor sub-tile s) and
  // the level map's scroll view; the arrows timer (not running). The
  // controller then follows both players' health and water.
  BOOL BuildHud(CElement* parent);
  // Resets the level, the input control and the level-over mark, loads the
  // current player's map (level n plays map (n mod count, or count) - 1)
  // and places its occupants (PlaceOccupants). A level count of 0 or a
  // refused map places nothing.
  void StartLevel();
  // Every occupant of the loaded map placed on its cell facing down, in
  // index order, the view scrolled to the hero's cell first.
  void PlaceOccupants();
  // Every flame, pickup, furniture and decoration back to its pool (the
  // used lists walked from the last to the first); the arrows off, the
  // automatic-spray icon hidden; no fire burns.
  void ResetLevel();
  // The level element enabled, the arrows timer running, the arrows fresh.
  void StartPlay();
  // The level element disabled, both timers stopped (the end timer deleted),
  // every flame removed, and unless the level was won every furniture
  // silenced; the hero's animation stopped, the arrows fresh.
  void StopPlay();
  // The hero's automatic-spray mark and the icon's script (about 30 s; its
  // end notifies HUD_EV_AUTOSHOOT_END).
  void StartAutoShoot();
  // After every flame's death and every furniture put out: when nothing
  // burns and no flame is in play, the level is over and the end timer
  // (CMD_LEVEL_CLEARED, 500 ms, once) starts. Nothing once the level is over.
  void CheckLevelEnd();
  // Each arrow lit when a flame or burning furniture lies beyond its edge of
  // the visible part of the world.
  void RefreshArrows();
  int GetBonus() const;

  // ---- the scene's questions ----
  BOOL IsLevelOver() const { return levelOver; }
  void SetLevelOver(BOOL over) { levelOver = over; }
  CETimer* GetEndTimer() const { return endTimer; }

  // ---- state (tests) ----
  CElement* GetLevelElement() const { return levelElement; }
  CETimer* GetArrowsTimer() const { return arrowsTimer; }
  CESprite* GetGaugeBar(int which) const { return which ? healthBar : waterBar; }  // 0 water, 1 health
  CESprite* GetGaugeMate(int which) const { return which ? healthMate : waterMate; }
  POINT GetGaugePos(int which) const { return which ? healthPos : waterPos; }
  SIZE GetBarSize() const { return barSize; }
  // The bar's clip box: its place, the left edge moved in by the inset.
  RECT GetGaugeClip(int which) const { return gaugeClip[which ? 1 : 0]; }
  CEDrawSprite* GetArrow(int which) const { return which >= 0 && which < 4 ? arrows[which] : nullptr; }
  CESprite* GetArrowBase() const { return arrowBase; }
  BOOL IsArrowLit(int which) const { return which >= 0 && which < 4 ? arrowLit[which] : FALSE; }
  CESprite* GetAutoShootIcon() const { return autoShootIcon; }
  // The frame (0, 1, 2) a gauge shows for value of max; warn: below 20 %.
  static int GaugeFrame(int value, int max, BOOL* warn);

 private:
  BOOL FillPools();
  void SetArrows(const BOOL lit[4]);
  void ShowGauge(int which, int value, int max);
  void Follow(CNubranePlayer* player, BOOL on);
  void KillEndTimer();

  CESprite* healthBar;
  CESprite* healthMate;
  POINT healthPos;
  CESprite* waterBar;
  CESprite* waterMate;
  POINT waterPos;
  SIZE barSize;
  RECT gaugeClip[2];
  CEDrawSprite* gaugeFrames[2];
  CESprite* gaugeIcons[2];
  CESprite* arrowBase;
  CEDrawSprite* arrows[4];
  BOOL arrowLit[4];
  CElement* levelElement;
  CESprite* autoShootIcon;
  CETimer* arrowsTimer;
  CETimer* endTimer;
  BOOL levelOver;
  CNubranePlayer* followed[2];  // the players whose gauges are followed
};
