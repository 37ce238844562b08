// CGameScene: the scene that runs a game's flow from its GAMEDEF: the
// players, the intro, the new-game prompt, turns for one or two players (in
// turn or all at once), play, levels, the end of a player's game and of the
// whole game, and leaving. Each step may be introduced by a cut-scene that a
// builder of the definition makes and the scene's director runs; the run's
// resume code names the next step. Between steps the scene covers and
// uncovers the screen, gates effects and music behind two switches and
// answers the flow's notify codes.
//
// Abstract: CreatePlayer is pure. CGameSceneEx completes the flow.
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/store_settings.h>

#include <telbor/audio_handler.h>
#include <telbor/ptr_array.h>
#include <telbor/scene.h>

#include <windows.h>

class CAction;
class CCallbackAction;
class CDataStore;
class CDirector;
class CElement;
class CESpriteRect;
class CInputControl;
class CInputMethodJoystick;
class CInputMethodKeyboard;
class CInputMethodMouse;
class CPlayer;
class CProperty;
class CPropertyArray;
class CSerialSequence;

// The scene's players, index = player index; deletes them.
class CPlayerArray : public CQuickObjectPtrArray {
 public:
  CPlayerArray() = default;
  ~CPlayerArray() override;
  void DeleteItem(void* item) override;
  CPlayer* Get(UINT index) const;
};

class CGameScene : public CScene, public CAudioNotify {
 public:
  CGameScene(LPCWSTR name, const GAMEDEF* def);
  ~CGameScene() override;

  // ---- CScene's slots ----
  BOOL OnCreateScene() override;
  BOOL OnLoadResources() override;
  // Hides the system pointer for as long as the scene is open (a stylus
  // device shows none); the scene's cursor handler keeps hovering, which is
  // what hands each tap to the element under it. Then the intro.
  BOOL OnInitScene() override;
  void OnCloseScene() override;
  UINT OnCommand(UINT id, LPARAM lParam) override;
  BOOL OnIdle(UINT count, UINT time) override;
  void OnInput(UINT command, int x, int y, void* param) override;
  // Script notifications: forwarded to the pointer-sized form below with the
  // element the id names.
  void OnAnimNotify(LPARAM id, UINT a, UINT b, UINT c) override;

  // ---- own slots ----
  // Transition steps (a step, b its param: an action, a player index) and the
  // audio codes; other codes nothing.
  virtual void OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b);
  virtual void OnAudioSettingsChanged(BOOL sfxChanged, BOOL musicChanged);
  virtual UINT GetSettingsSize();
  virtual void SerializeSettings(BOOL save, BYTE** cursor);
  virtual CPlayer* CreatePlayer(int index) = 0;
  virtual void StartTurn(int index);
  virtual void StartPlay();
  virtual void EndPlay(BOOL completed);
  virtual void NewGame(BOOL reset);
  virtual void OnLevelCompleted() {}
  virtual void NextPlayer();
  virtual void OnTurnEnded() {}
  virtual void RunNewGameSequence();
  virtual void RunLeaveSequence();
  virtual void RunGameOverSequence();
  virtual void RunExtraSequence();
  virtual void OnGameOver();
  virtual void RunTurnIntroSequence();
  virtual void RunTurnEndSequence(BOOL completed);
  virtual void OnSetUpTurn() {}
  virtual void OnPlayStarted() {}
  virtual void OnPlayStopped() {}
  virtual void OnNewGame() {}
  virtual void RunTitleSequence();
  virtual void OnAllPlayersOut();
  virtual void OnSceneStart() {}
  virtual void PromptNewGame();
  virtual void RunIntroSequence();
  virtual void LoadGame(int slot);
  virtual int SetGlobalProperty(int index, CProperty* p);
  virtual int AddGlobalProperty(CProperty* p);
  virtual void RemoveAllGlobalProperties();
  virtual int GetGlobalInitial(int index);
  virtual int GetGlobalMax(int index);
  virtual int GetGlobalMin(int index);
  virtual CProperty* GetGlobalProperty(int index);
  virtual int FindGlobalProperty(CProperty* p);
  virtual int GetGlobalMark(int index);
  virtual int GetGlobalValue(int index);
  virtual int AddGlobalValue(int index, int delta);
  virtual BOOL RemoveGlobalProperty(CProperty* p);
  virtual BOOL RemoveGlobalPropertyAt(int index);
  virtual int ResetGlobal(int index);
  virtual void SerializeGame(CDataStore* store, BOOL save);
  virtual int SetGlobalRange(int index, int min, int max, int initial, int value);
  virtual int SetGlobalValue(int index, int value);
  virtual int MarkGlobal(int index);
  virtual RECT* GetPlayfieldRect(RECT* rect);
  virtual int GetUserValue() { return def.userValue; }

  // ---- what the players ask of the scene ----
  virtual UINT GetDefaultInputMethod() const { return def.defaultInputMethod; }
  virtual UINT GetInputMode() const { return def.inputMode; }
  // The number of players of the current game (1 or 2).
  virtual UINT GetPlayerCount() const { return settings.playerCount; }
  // The player of that index; NULL outside the players made.
  virtual CPlayer* GetPlayer(int index) const;
  // The best entry's score of the high-score table; 0 without one.
  virtual int GetBestScore() { return 0; }
  // A control of the scene in the given mode (enumINPUTMODE), param handed
  // back with every report; NULL when it cannot be made.
  virtual CInputControl* CreateInputControl(UINT mode, void* param);
  // Gives the control its box and its keyboard (default keys), joystick and
  // mouse methods (the control owns them); FALSE unless all three were made.
  virtual BOOL CreateInputMethods(CInputControl* control, const RECT& box, UINT joystickId,
                                  CInputMethodKeyboard** keyboard, CInputMethodJoystick** joystick,
                                  CInputMethodMouse** mouse);
  virtual UINT EnableInputControl(CInputControl* control, BOOL enable);
  virtual void SelectInputMethod(CInputControl* control, UINT method, UINT actions);

  // ---- sound ----
  // Every sound of the flow goes through these two (tests watch them).
  virtual void StopGameAudio(UINT resid);
  virtual void PlayAudio(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify);
  // Silent while music is off.
  void PlayMusic(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify);
  // Silent while sound effects are off. The usual call is
  // PlaySound(id, FALSE, 0, 100, FALSE, FALSE, NULL).
  virtual void PlaySound(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify);
  // Gives play its music back: while the players play, with music on, when
  // the music is not the sound that plays (another sound took its place, or
  // a pause of the title stopped it). The end of a pause and the pause
  // menu's end call it.
  void ResumeMusic();

  // ---- the flow's steps ----
  void StartFirstTurn();
  void LeaveScene();
  void CheckGameOver();
  void ContinueAfterGameOver();
  BOOL IsGameOver();
  void EndTurn();
  // Cover (types 0, 2, 4), uncover (1, 3, 5) or drop the cover (6); TRUE when
  // the screen changed. A change notifies GC_TRANSITION_DONE (step, param)
  // before it returns.
  BOOL Transition(UINT type, int step, INT_PTR param);
  void SetAudioOff(BOOL sfxOff, BOOL musicOff);
  void RestartOrLeave(BOOL restart);
  void RestartGame();
  void Resume();
  void ActivatePlayers(int index);
  void OnIntroDone();
  void StartPlayers();
  void StopPlayers();
  void StoreSettings(CDataStore* store, BOOL save);
  void SaveGame(int slot);

  // The completion callback of every flow run: phase 1 keeps the resume code,
  // phase 2 resumes.
  static void DirectorDoneCallback(CSerialSequence* seq, int phase, void* scene, int value);
  // The function of transition actions.
  static void* TransitionActionCallback(CCallbackAction* action, int code, int value, int phase, void* data);
  // The one game scene; NULL when none is alive.
  static CGameScene* GetGameScene() { return gameScene; }

  // ---- state ----
  const GAMEDEFBASE& GetDef() const { return def; }
  SCENESETTINGS& GetSettings() { return settings; }
  CDirector* GetDirector() const { return director; }
  CPlayer* GetCurrentPlayer() const { return currentPlayer; }
  int GetCurrentPlayerIndex() const { return currentIndex; }
  UINT GetResumeCode() const { return resumeCode; }
  void SetResumeCode(UINT code) { resumeCode = code; }
  CPropertyArray* GetGlobalProperties() const { return globals; }
  BOOL IsPlaying() const { return playing; }
  BOOL IsCovered() const { return covered; }
  CESpriteRect* GetCover() const { return cover; }
  UINT GetPlayerObjectCount() const { return players.GetCount(); }
  void SetPlayerCount(UINT n) { settings.playerCount = BYTE(n); }

 protected:
  // Builds and runs a flow step's cut-scene; FALSE when there is no builder.
  BOOL RunFlowSequence(SEQUENCEBUILDER builder, UINT resumeCode);
  // The framework's own steps beside two of the game's hooks: just before
  // OnSceneStart, and just after OnNewGame (of a new game and of a loaded
  // one). Nothing here (CStandardScene: the level pack, the level code).
  virtual void BeforeSceneStart() {}
  virtual void AfterNewGame() {}
  // Deletes the globals, the director and the cover (on close).
  void FreeFlowObjects();
  // The global property count the base makes (CGameSceneEx adds the level).
  UINT globalCount;

 private:
  // Hears the title's pause handler while the scene is open: the end of a
  // pause (the bar's pause button, the pause key, the window's focus back)
  // resumes the music the pause stopped.
  class PauseListener : public CClientConnector {
   public:
    explicit PauseListener(CGameScene* s) : scene(s) {}
    void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

   private:
    CGameScene* scene;
  };

  static CGameScene* gameScene;

  GAMEDEFBASE def;
  SCENESETTINGS settings;
  CDirector* director;
  CPlayer* currentPlayer;
  int currentIndex;
  UINT resumeCode;
  CPropertyArray* globals;
  BOOL playing;
  BOOL covered;
  BOOL pointerHidden;  // the system pointer hidden by OnInitScene, shown again at close
  CESpriteRect* cover;
  CPlayerArray players;
  PauseListener pauseListener;
};
