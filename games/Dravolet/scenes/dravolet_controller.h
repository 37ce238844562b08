// CDravoletController: runs the levels of Dravolet. It makes the travellers
// and fills the pools once, shows the give-up button, the drop-off vehicle
// and the time display, starts a level every turn, sends the travellers one
// after another with the vehicle, runs the time limit, awards the time bonus
// and stops the level.
//
// The rules it applies are its static functions, so that they can be read
// without a scene: the deliveries a level needs, the time limit and the time
// bonus.
#pragma once

#include <gamekit/give_up_flag.h>
#include <gamekit/script_records.h>
#include <telbor/connector.h>
#include <windows.h>

#include "dravolet_level.h"

class CElement;
class CEDrawSprite;
class CETimer;
class CNumberDisplay;

class CDravoletController : public CClientConnector {
 public:
  static constexpr int kHudLevel = 9996;
  static constexpr int kVehicleLevel = 500;
  static constexpr UINT kScrollBackMs = 125;
  static constexpr UINT kAmbientMs = 4000;
  static constexpr UINT kVehicleMs = 83;
  static constexpr UINT kVehicleWaitMs = 250;
  static constexpr int kApproachSteps = 12;  // half tiles the vehicle approaches from

  CDravoletController();
  // The travellers and the pools' objects are elements: they go with the
  // scene's tree. The timers and the HUD too.
  ~CDravoletController() override;
  CDravoletController(const CDravoletController&) = delete;
  CDravoletController& operator=(const CDravoletController&) = delete;

  // Nothing advises the controller.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- the rules ----
  // Deliveries a level needs: 1 for levels 1-10, 2 for 11-20, 3 from 21 on.
  static int DeliveriesNeeded(int level);
  // Seconds of the time limit: rows x 2, x 1.75, x 1.5 by difficulty 0, 1, 2.
  static int TimeLimit(int rows, int difficulty);
  // The bonus of a delivery with remainingMs left of a limit of seconds:
  // q = remaining x 1000 / (limit x 1000), less q mod 5; 0 for a limit of 0.
  static int TimeBonus(UINT remainingMs, int limit);

  // ---- once ----
  // The give-up button, the vehicle, the three timers (stopped) and the time
  // display under root; FALSE when one cannot be made.
  BOOL CreateHud(CElement* root);
  // The tile size, the level view, the travellers (traveller 0 current) and
  // the pools' objects; FALSE at the first that cannot be made. Needs no HUD,
  // nor does any operation below (they skip the pieces not built).
  BOOL BuildActors();

  // ---- a level ----
  // Every actor cleared, the input reset, the current player's level loaded
  // (levels past the last start from the first); then the vehicle's points,
  // the first traveller and the time limit. A level that cannot be loaded
  // starts nothing.
  void StartLevel();
  // The travellers hidden; every object of the three pools stopped, hidden
  // and given back (the walkers leave their cells).
  void ClearActors();
  // After a delivery (and at the level start): the time bonus, the level won
  // once enough travellers arrived, else the next traveller with the vehicle
  // (after the view scrolled back to the start).
  void SendNextTraveller();
  // One step of the scroll back to the start (CMD_INTRO_SCROLL).
  void IntroScrollStep();
  // The traveller stepped out: the time runs from the full limit, at once
  // while play runs, else from the start of play (the traveller steps out
  // behind the level panel).
  void ResumeLevel();
  // Play starts: a limit that waits for it starts to run.
  void OnPlayStarted();
  void StopLevel();
  // MSG_LIFE_LOST, only while the current traveller is alive.
  void PostLifeLost();
  // A sound of the current traveller's cell (CMD_AMBIENT_SOUND).
  void PlayAmbientSound();
  // The vehicle's leave script (TravellerStartDone).
  void StartVehicleLeave();
  int GetBonus() const { return kLevelBonus; }

  // A view point inside the level's view box (the top strip is not).
  BOOL IsInViewBox(int x, int y) const;

  // ---- state (tests) ----
  BOOL IsRunning() const { return running; }
  BOOL IsLimitPending() const { return limitPending; }
  int GetLimit() const { return limit; }
  void SetLimit(int seconds) { limit = seconds; }
  CETimer* GetLimitTimer() const { return limitTimer; }
  CETimer* GetIntroTimer() const { return introTimer; }
  CNumberDisplay* GetTimeDisplay() const { return giveUp.GetClock(); }
  CEDrawSprite* GetGiveUpButton() const { return giveUp.GetFlag(); }
  const CGiveUpFlag& GetGiveUpFlag() const { return giveUp; }
  const RECT& GetViewBox() const { return view.box; }
  // The vehicle's points in view coordinates, as the last level start set them.
  POINT GetVehicleStart() const { return vehicleStart; }
  POINT GetVehicleApproach() const { return vehicleApproach; }
  POINT GetVehicleStop() const { return vehicleStop; }
  POINT GetVehicleLeave() const { return vehicleLeave; }

 private:
  void KillTimers();
  void StartLimit();
  void StartVehicle();
  void ScrollToStart();
  void BuildVehicleScripts();

  BOOL running = FALSE;
  BOOL limitPending = FALSE;  // the traveller is out, play has not started
  CETimer* limitTimer = nullptr;
  CETimer* introTimer = nullptr;
  CETimer* ambientTimer = nullptr;
  int limit = 0;
  CGiveUpFlag giveUp;  // the give-up flag and the time display
  DRAVOLETVIEW view = {};
  POINT vehicleStart = {0, 0};
  POINT vehicleApproach = {0, 0};
  POINT vehicleStop = {0, 0};
  POINT vehicleLeave = {0, 0};
  CScriptRecords<13> vehicleArrive;
  CScriptRecords<5> vehicleLeaveScript;
};
