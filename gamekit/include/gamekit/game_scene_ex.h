// CGameSceneEx: the game flow every game of the pack shares on top of
// CGameScene: a level that rises with each won level, the high-score table
// with its name entries, the menus (new game, pause, end of game), the
// command bar, a tiled background behind menus and between levels, optional
// score panels, and the level and bonus tallies between levels.
//
// CStandardScene binds a game's definition and adds the bonus-tally sound and
// the turn-end cut-scene; each game's scene derives from it.
#pragma once

#include <gamekit/game_scene.h>

class CCallbackAction;
class CDibTile;
class CEDrawSprite;
class CESprite;
class CHighScoreTable;
class CNumberDisplay;
class CAnimObj;

class CGameSceneEx : public CGameScene {
 public:
  CGameSceneEx(LPCWSTR name, const GAMEDEF* def);
  ~CGameSceneEx() override;

  BOOL OnCreateScene() override;
  BOOL OnLoadResources() override;
  BOOL OnInitScene() override;
  // Its own table and panels, then the base's director, globals and cover.
  void OnCloseScene() override;
  UINT OnCommand(UINT id, LPARAM lParam) override;
  UINT GetSettingsSize() override;
  void StartTurn(int index) override;
  void StartPlay() override;
  void EndPlay(BOOL completed) override;
  void NewGame(BOOL reset) override;
  void OnLevelCompleted() override;
  void OnGameOver() override;
  void OnAllPlayersOut() override;
  void PromptNewGame() override;
  void LoadGame(int slot) override;
  int GetBestScore() override;
  virtual void PlayAgain(BOOL again);
  virtual int GetBonus() { return 0; }
  virtual void OnBonusTally(BOOL running) { (void)running; }

  // ---- the game's files (game_scene_files.cpp) ----
  // Binds the five standard keys: gameFile to SCENEKEY_GAME, gameFxFile to
  // SCENEKEY_GAMEFX, the level pack through the title's SetLevelPackResKey
  // (levelPackFile its default) to SCENEKEY_LEVELPACK, and the shared files
  // to SCENEKEY_SHARED and SCENEKEY_SHAREDFX, in that order; a NULL file
  // binds nothing. FALSE at the first failure (reported by the binding).
  BOOL SetGameResKeys(LPCWSTR gameFile, LPCWSTR gameFxFile, LPCWSTR levelPackFile);
  // The level pack, checked when the game scene opens: the members of group
  // (the pack's level group) are counted and each passes CheckLevel. A pack
  // without a level or with one refused is reported once, without retry
  // (IDS_BAD_LEVEL_PACK: the pack's file and the first level that cannot be
  // used, level 0 for a pack without one), which ends the title with a non-zero status: FALSE. Otherwise the
  // game's level codes are set (codes, the member count) and TRUE.
  BOOL UseLevelPack(UINT group, const UINT* codes);
  // The pack's report for a level of group (from 1; 0: the pack has none)
  // that cannot be used, as UseLevelPack gives it (IDS_BAD_LEVEL_PACK with
  // the file the pack's key is bound to): the title ends with a non-zero
  // status. Also for a level that passed the check and still cannot be
  // loaded when its turn starts.
  void ReportBadLevel(UINT group, UINT level);
  // One member of the pack (index from 0, its resource id): TRUE when the
  // game can play it. The default takes any record that is there and not
  // empty; a game checks what its level reader would refuse.
  virtual BOOL CheckLevel(UINT index, UINT resId);
  // The members of the pack UseLevelPack counted (not capped, as the level
  // count of the codes is).
  UINT GetLevelPackCount() const { return levelPackCount; }

  int SetLevel(int level);
  int AddLevel(int delta);
  void ShowBackgroundTile(BOOL show);
  // Opens the name entry or the table; TRUE when a name entry opened.
  BOOL CheckHighScores();
  BOOL ReadSavedGame(int slot, int values[8]);

  // The tallies' callbacks.
  static void* TallyActionCallback(CCallbackAction* action, int code, int value, int phase, void* data);
  static void TallyStep(CAnimObj* obj, UINT a, UINT b);
  static void TallyDone(CAnimObj* obj, UINT a, UINT b);
  static void TallyScriptDone(CAnimObj* obj, UINT a, UINT b);
  // What the level or bonus tally covers as it would be laid out now (the
  // player count and the current player choose the level tally's parts), in
  // view coordinates around the screen's centre; empty for a tally whose
  // images the definition does not name. The code banner keeps clear of it.
  RECT GetTallyArea(UINT code);

  const GAMEDEF& GetFullDef() const { return fullDef; }
  CHighScoreTable* GetHighScoreTable() const { return highScores; }
  CNumberDisplay* GetPanel(int k) const { return k >= 1 && k <= 3 ? panels[k - 1] : nullptr; }
  CProperty* GetLevelProperty() const { return level; }
  int GetLevelIndex() const { return levelIndex; }
  BOOL IsEndedByUser() const { return endedByUser; }
  BOOL IsFlowInterrupted() const { return flowInterrupted; }
  int GetPendingRank() const { return pendingRank; }
  int GetBonusPool() const { return bonusPool; }
  CEDrawSprite* GetTileSprite() const { return tileSprite; }
  // The prompt has started a game at once once in this process; tests start over.
  static void ResetFirstPrompt() { firstPromptDone = FALSE; }

 private:
  struct Tally;
  BOOL OpenDialog(UINT type, int param);
  BOOL OpenNameEntry(int playerIndex, int rank);
  void AfterNameEntry1();
  void AfterNameEntry2();
  BOOL BuildBackgroundTile();
  void* StartTally(CCallbackAction* action, int code);
  void StopTally(void* data, BOOL abort);
  void MoveBonus(int points);

  static BOOL firstPromptDone;

  GAMEDEF fullDef;
  BOOL flowInterrupted;
  BOOL endedByUser;
  CNumberDisplay* panels[3];
  CHighScoreTable* highScores;
  int levelIndex;
  int pendingRank;
  CProperty* level;
  void* tileImage;
  CDibTile* tile;
  CEDrawSprite* tileSprite;
  UINT tileId;
  int bonusPool;
  BOOL bonusRunning;
  UINT levelPackCount = 0;
};

// The form every game instantiates: the players of the game's class (the
// GAMEDEF's factory and PLAYERDEF), the bonus-tally sound and the turn-end
// cut-scene.
class CStandardScene : public CGameSceneEx {
 public:
  static constexpr UINT kBonusSound = 0x0B850007;

  CStandardScene(LPCWSTR name, const GAMEDEF* def) : CGameSceneEx(name, def) {}
  // A new object of the game's player class (the definition's factory, given
  // its PLAYERDEF); NULL when the definition names none or out of memory.
  CPlayer* CreatePlayer(int index) override;
  void RunTurnEndSequence(BOOL completed) override;
  void OnBonusTally(BOOL running) override;

 protected:
  int gameField = 0;  // the game's own
};
