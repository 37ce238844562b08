// COlsmereController (gOlsmere.controller): runs an Olsmere level for the
// scene. It owns the tool bar along the bottom of the screen (six skill
// buttons with their counts, a no-skill button, the fast-forward check
// button and the counters of waiting and saved workers), the marker of the
// selected skill, the fast-forward indicator, the give-up button and the time
// display in the top left corner, the game clock (CMD_TICK) that steps every
// worker and releases workers through the door, and the level's time limit
// (CMD_LEVEL_TIMEOUT). It turns the stylus into worker picks and view drags
// and counts the saved and the lost workers.
//
// A level ends once: by the last worker saved (won), by the time limit or by
// a confirmed give-up (lost). After that end neither a time-out nor a give-up
// does anything more in that level.
#pragma once

#include <gamekit/give_up_flag.h>
#include <gamekit/script_records.h>
#include <telbor/connector.h>
#include <windows.h>

class CEButton;
class CEDrawSprite;
class CElement;
class CESprite;
class CESpriteText;
class CETimer;
class CNumberDisplay;

class COlsmereController : public CClientConnector {
 public:
  // ---- the tool bar ----
  static constexpr int kButtons = 10;
  static constexpr UINT kFirstButton = 1000;   // ids 1000 to 1009
  static constexpr UINT kNoSkillButton = 1006;
  static constexpr UINT kFastForwardButton = 1007;
  static constexpr int kWaiting = 8;           // counts[8]: workers waiting
  static constexpr int kSaved = 9;             // counts[9]: workers saved
  static constexpr int kFastForwardIndex = 7;
  static constexpr int kButtonLevel = 9995;
  static constexpr int kHudLevel = 9996;
  static constexpr int kMaxCount = 100;        // counts are 0 to 99
  static constexpr int kMaxSavedShown = 40;    // IncCount stops here
  static constexpr UINT kCounterColour = 0;
  // ---- the clock ----
  static constexpr int kStartPeriod = 50;      // ms, until the level runs
  static constexpr int kFastForwardMs = 10;
  static constexpr int kPickRadius = 2;
  static constexpr int kDigits = 3;
  static constexpr UINT kCountMs = 1000;       // the time display steps by the second

  // Everything zero; the indicator's script.
  COlsmereController();
  // The elements go with the scene's tree.
  ~COlsmereController() override;
  COlsmereController(const COlsmereController&) = delete;
  COlsmereController& operator=(const COlsmereController&) = delete;

  // Nothing advises the controller.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- from the scene ----
  // The tile size from the tile group, the tool bar (hidden), the skill
  // marker, the tick timer, the give-up button, the time display and the
  // level timer under root. FALSE when one cannot be made.
  BOOL CreateToolbar(CElement* root);
  // The counters, the clock and the input reset; the current player's level
  // loaded; the counts from its header; the scrolling set up and the view
  // placed. A level that cannot be loaded is reported as a bad pack and
  // starts nothing.
  void StartLevel();
  // The level marked started; the clock ticks; the time limit and the time
  // display run. Nothing when the last start loaded no level.
  void RunLevel();
  // The clock, the limit and the display stopped; every elevator's and
  // worker's animation stopped.
  void StopLevel();
  // One game tick: every active worker steps; a release when it is time.
  // Nothing while the level does not run, and nothing more once a step has
  // ended it.
  void Tick();
  // Skills 1000-1005, none 1006, fast forward 1007; the marker follows.
  // Answers 0.
  UINT OnToolbarCommand(UINT command);
  // The stylus: a press starts a drag (and picks a worker when a skill is
  // selected), a move drags the view, a release ends the drag.
  void HandleInput(UINT command, int x, int y);
  // max(100, 1000 - 100 x workers lost).
  int GetBonus() const;
  // The level's end by a time-out or a confirmed give-up: nothing once the
  // level has ended; otherwise TRUE, and the level ends lost when it runs
  // (the caller has taken the life).
  BOOL CanGiveUp() const { return !ended; }
  void LevelLost();

  // ---- for the workers and the door ----
  int GetSelectedSkill() const { return selectedSkill; }
  int GetCount(int index) const;
  // One less when above 0, shown; the skill sound unless index is 8.
  void UseSkill(int index);
  // Saved: counted, shown, the points, the saved sound; the last one wins.
  // Lost: released again, counted.
  void WorkerDone(BOOL saved);
  // The first worker not in the level (neither walking nor out of play)
  // requested from the door; TRUE when the door took it (the waiting count
  // one less). FALSE without such a worker or while the door is busy.
  BOOL ReleaseNext();

  // ---- counters ----
  void ShowCount(int index);
  // counts[index] := value when 0 <= value < 100, then shown.
  void SetCount(int index, int value);
  // One more while below 40, then shown.
  void IncCount(int index);

  // ---- the clock ----
  // Off: the tick timer stopped. On: the period from the current player's
  // difficulty (60, 50, 40 ms; another keeps it), the timer repeating every
  // period (every 10 ms while fast forward is on).
  void SetTicking(BOOL on);
  // The time limit in ms: tick period x 0.02 x seconds x 1000 in single
  // precision, left to right, each product rounded.
  static UINT LimitMs(int tickPeriod, int seconds);

  // ---- the stylus ----
  // Of the active workers whose bounds meet the box of pickRadius around
  // (x, y), the one drawn highest (the first on a tie) is clicked, and the
  // drag stops. Nothing when y lies outside the view box.
  void PickWorker(int x, int y);

  // ---- state (tests) ----
  CETimer* GetTickTimer() const { return tickTimer; }
  CEButton* GetButton(int i) const { return i >= 0 && i < kButtons ? buttons[i] : nullptr; }
  CESpriteText* GetCounterText(int i) const { return i >= 0 && i < kButtons ? counterTexts[i] : nullptr; }
  CEDrawSprite* GetSkillMarker() const { return skillMarker; }
  CESprite* GetFastForwardIndicator() const { return fastForwardIndicator; }
  CEDrawSprite* GetGiveUpButton() const { return giveUp.GetFlag(); }
  CNumberDisplay* GetTimeDisplay() const { return giveUp.GetClock(); }
  const CGiveUpFlag& GetGiveUpFlag() const { return giveUp; }
  CETimer* GetLevelTimer() const { return levelTimer; }
  int GetTickCount() const { return tickCount; }
  int GetNextReleaseTick() const { return nextReleaseTick; }
  int GetToRelease() const { return toRelease; }
  int GetWorkers() const { return workers; }
  BOOL IsFastForward() const { return fastForward; }
  int GetPickRadius() const { return pickRadius; }
  int GetLost() const { return lost; }
  int GetSaved() const { return saved; }
  int GetTickPeriod() const { return tickPeriod; }
  int GetLevelSeconds() const { return levelSeconds; }
  BOOL IsLevelLoaded() const { return loaded; }
  BOOL IsRunning() const { return running; }
  BOOL HasEnded() const { return ended; }
  POINT GetButtonPosition(int i) const;

 private:
  void MoveMarker();
  void ShowIndicator(BOOL on);
  void EndLevel(BOOL won);

  // The fields, in their order.
  CETimer* tickTimer = nullptr;
  CElement* toolbar = nullptr;
  CEButton* buttons[kButtons] = {};
  CESpriteText* counterTexts[kButtons] = {};
  CEDrawSprite* skillMarker = nullptr;
  CESprite* fastForwardIndicator = nullptr;
  CETimer* levelTimer = nullptr;
  int counts[kButtons] = {};
  int tickCount = 0;
  int nextReleaseTick = 0;
  int toRelease = 0;
  int workers = 0;
  int selectedSkill = 0;
  BOOL fastForward = FALSE;
  int pickRadius = 0;
  int lost = 0;
  int saved = 0;
  int tickPeriod = 0;
  int levelSeconds = 0;

  // Beside them.
  CGiveUpFlag giveUp;  // the give-up button and the time display
  POINT buttonAt[kButtons] = {};
  BOOL loaded = FALSE;   // the last level start loaded its level
  BOOL running = FALSE;  // between RunLevel and StopLevel
  BOOL ended = FALSE;    // the level has ended (won or lost)
  CScriptRecords<5> indicatorScript;
};
