// CMerrivaneController (gWorld.controller): runs a level for the scene. It
// builds the heads-up display (the give-up flag, the time display and the
// exit signal), loads and sets up each level, starts and stops the level
// clock and the figures, and computes the time bonus the framework counts
// into the score after a completed level.
#pragma once

#include <gamekit/give_up_flag.h>
#include <gamekit/script_records.h>
#include <telbor/connector.h>
#include <windows.h>

class CElement;
class CESprite;
class CETimer;
class CNumberDisplay;

class CMerrivaneController : public CClientConnector {
 public:
  static constexpr int kHudLevel = 9996;
  static constexpr UINT kExitSignalImage = 0x00820016;
  static constexpr UINT kExitShowMs = 83;
  static constexpr UINT kExitWaitMs = 600;
  static constexpr UINT kExitHiddenMs = 300;
  static constexpr UINT kCountMs = 1000;  // the time display counts down by the second
  static constexpr int kDigits = 3;

  // Everything cleared; the exit signal's script.
  CMerrivaneController();
  // The HUD's elements go with the scene's tree.
  ~CMerrivaneController() override;
  CMerrivaneController(const CMerrivaneController&) = delete;
  CMerrivaneController& operator=(const CMerrivaneController&) = delete;

  // Nothing advises the controller.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // The tile metrics from the tile group, then the give-up flag, the time
  // display, the level timer and the exit signal under root; FALSE when one
  // cannot be made.
  BOOL BuildHud(CElement* root);
  // The view back at its origin, the input reset, the clock and the HUD
  // stopped, the current player's map loaded, the scrolling set up and the
  // view on the runner. A map that cannot be loaded is reported as a bad
  // pack and starts nothing.
  void StartLevel();
  // The board started when it does not run; the clock runs from the limit
  // scaled by the enemy speed factor. Nothing when the last start loaded no
  // map (a pack that cannot be played, the window about to close).
  void RunLevel();
  // The time left kept; the clock, the display's count and the exit signal
  // stopped; the figures' animations stopped.
  void StopLevel();
  // The exit signal blinks.
  void ShowExitSignal();
  // The bonus of the time left at the stop.
  int GetTimeBonus() const;

  // ---- the rules ----
  // The bonus table: 1500 from 75 % of the limit left, 1250 from 50 %, 1000
  // from 35 %, 750 from 25 %, 500 from 15 %, 250 from 5 %, else 0; 0 for a
  // limit of 0.
  static int TimeBonus(UINT timeLeft, UINT scaledLimit);
  // seconds x factor (in float) x 1000.0 (in double), truncated.
  static UINT ScaleLimit(DWORD seconds, float factor);

  // ---- state (tests) ----
  CESprite* GetExitSignal() const { return exitSignal; }
  CETimer* GetLevelTimer() const { return levelTimer; }
  CNumberDisplay* GetTimeDisplay() const { return giveUp.GetClock(); }
  const CGiveUpFlag& GetGiveUpFlag() const { return giveUp; }
  DWORD GetTimeLimit() const { return timeLimit; }
  UINT GetScaledLimit() const { return scaledLimit; }
  UINT GetTimeLeft() const { return timeLeft; }
  BOOL IsLevelLoaded() const { return loaded; }

 private:
  CESprite* exitSignal = nullptr;
  CETimer* levelTimer = nullptr;
  CGiveUpFlag giveUp;  // the give-up flag and the time display
  DWORD timeLimit = 0;         // seconds, from the map
  UINT scaledLimit = 0;        // ms
  UINT timeLeft = 0;           // ms, when play stopped
  BOOL loaded = FALSE;         // the last level start loaded its map
  CScriptRecords<6> exitScript;
};
