// CGameSceneEx: the game flow every game of the pack shares on top of
// CGameScene: a level that rises with each won level, the high-score table
// with its name entries, the menus (new game, pause, end of game), the
// command bar, a tiled background behind menus and between levels, optional
// score panels, and the level and bonus tallies between levels.
//
// CStandardScene binds a game's definition and adds the bonus-tally sound and
// the turn-end cut-scene; each game's scene derives from it.
#pragma once

#include <gamekit/builders.h>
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
  // With ResKeyOrder::kPackBeforeSounds the pack is bound second, before
  // gameFxFile.
  BOOL SetGameResKeys(LPCWSTR gameFile, LPCWSTR gameFxFile, LPCWSTR levelPackFile,
                      ResKeyOrder order = ResKeyOrder::kSoundsBeforePack);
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

// What a game of the pack states of its GAMEDEF, by name; a field it leaves
// out keeps the value every game of the pack has (two players in turns,
// transitions, the music, the pause picture, the tallies, five high scores,
// no score panels, the background tile). StandardGameDef makes the GAMEDEF:
//   const GAMEDEF gNubraneDef = StandardGameDef({.defaultInputMethod = 2, ...});
struct STANDARDGAMEDEF {
  int userValue = 7;
  UINT defaultInputMethod = 0;
  UINT inputMode = 0;
  UINT soundGroup = kNoResource;
  UINT preload = 0x00860004;
  UINT pauseImage = 0x0A8800BA;
  SEQUENCEBUILDER introBuilder = nullptr;
  SEQUENCEBUILDER gameOverBuilder = BuildGameOverSequence;
  UINT backgroundTile = 0x0A820036;
  PLAYERFACTORY createPlayer = nullptr;
  const PLAYERDEF* playerDef = nullptr;
  LPCWSTR gameFile = nullptr;
  LPCWSTR gameFxFile = nullptr;
  LPCWSTR levelPackFile = nullptr;
  ResKeyOrder resKeyOrder = ResKeyOrder::kSoundsBeforePack;
  UINT levelGroup = 0;
  const UINT* levelCodes = nullptr;
  PackCheck levelPackCheck = PackCheck::kOnCreate;
  ExtraLifeKey extraLifeKey = ExtraLifeKey::kNone;
  UINT extraLifeCommand = 0;
  OBJECTSMAKER createObjects = nullptr;
  OBJECTSDELETER deleteObjects = nullptr;
  ObjectsOrder objectsOrder = ObjectsOrder::kAfterFlow;
};

// The high-score entries every game of the pack keeps.
inline constexpr int kStandardHighScores = 5;

constexpr GAMEDEF StandardGameDef(const STANDARDGAMEDEF& d) {
  constexpr UINT kMusic = 0x01850000;
  return GAMEDEF{
      .simultaneous = FALSE,
      .maxPlayers = 2,
      .globalPropertyCount = 0,
      .userValue = d.userValue,
      .defaultInputMethod = d.defaultInputMethod,
      .inputMode = d.inputMode,
      .playfield = nullptr,
      .transitions = TRUE,
      .background = kNoResource,
      .music = kMusic,
      .pauseImage = d.pauseImage,
      .soundGroup = d.soundGroup,
      .musicGroup = kMusic,
      .preload = d.preload,
      .introBuilder = d.introBuilder,
      .titleBuilder = nullptr,
      .newGameBuilder = nullptr,
      .turnIntroBuilder = BuildTurnIntroSequence,
      .leaveBuilder = nullptr,
      .gameOverBuilder = d.gameOverBuilder,
      .extraBuilder = nullptr,
      .bestPanelDigits = kNoResource,
      .bestPanelLayout = nullptr,
      .player1PanelDigits = kNoResource,
      .player1PanelLayout = nullptr,
      .player2PanelDigits = kNoResource,
      .player2PanelLayout = nullptr,
      .tallyLevelDigits = 0x0A8B0051,
      .tallyLevelLabel = 0x0A8B0001,
      .tallyPlayer1Label = 0x0A8B00CE,
      .tallyPlayer2Label = 0x0A8B00CF,
      .tallyBonusDigits = 0x0A8B0051,
      .tallyBonusLabel = 0x0A8B0003,
      .tallyBonusImage = 0x0A8B0005,
      .highScoreCount = &kStandardHighScores,
      .reserved = {kNoResource, kNoResource, kNoResource, kNoResource, 0},
      .backgroundTile = d.backgroundTile,
      .createPlayer = d.createPlayer,
      .playerDef = d.playerDef,
      .gameFile = d.gameFile,
      .gameFxFile = d.gameFxFile,
      .levelPackFile = d.levelPackFile,
      .resKeyOrder = d.resKeyOrder,
      .levelGroup = d.levelGroup,
      .levelCodes = d.levelCodes,
      .levelPackCheck = d.levelPackCheck,
      .extraLifeKey = d.extraLifeKey,
      .extraLifeCommand = d.extraLifeCommand,
      .createObjects = d.createObjects,
      .deleteObjects = d.deleteObjects,
      .objectsOrder = d.objectsOrder,
  };
}

// The form every game instantiates: the scene's set-up its GAMEDEF states
// (the resource keys in the game's order, the game's objects made and
// deleted with the scene, F3's binding, the level pack checked once with its
// level codes, the entered code applied at each new game), the players of the game's class (the GAMEDEF's factory and
// PLAYERDEF), the bonus-tally sound and the turn-end cut-scene. A game's
// scene adds its rules: its objects, commands, input and flow hooks.
class CStandardScene : public CGameSceneEx {
 public:
  static constexpr UINT kBonusSound = 0x0B850007;
  static constexpr UINT kExtraLifeKey = 114;  // VK_F3

  CStandardScene(LPCWSTR name, const GAMEDEF* def) : CGameSceneEx(name, def) {}
  // The game's objects of a scene that failed to open go here.
  ~CStandardScene() override;
  // The definition's files by SetGameResKeys in its order; a definition
  // without a game file leaves the keys to the scene's base.
  BOOL OnSetupResKeys() override;
  // The game's objects and the base, in the definition's order (the objects
  // deleted at once when they cannot all be made; the base only after
  // objects made first); then F3 by the definition's rule; then, checked on
  // opening, the level pack (FALSE for a pack the game cannot play).
  BOOL OnCreateScene() override;
  // The game's objects, then the base.
  void OnCloseScene() override;
  // A new object of the game's player class (the definition's factory, given
  // its PLAYERDEF); NULL when the definition names none or out of memory.
  CPlayer* CreatePlayer(int index) override;
  void RunTurnEndSequence(BOOL completed) override;
  void OnBonusTally(BOOL running) override;

  // The levels the game can play: the pack's member count once the pack was
  // found usable, else 0.
  int GetPlayableLevelCount() const { return playableLevels; }

 protected:
  // The pack checked at the scene's start, when the definition says so.
  void BeforeSceneStart() override;
  // The entered level code, after the game's OnNewGame.
  void AfterNewGame() override;
  int gameField = 0;  // the game's own

 private:
  BOOL CheckLevelPack();
  BOOL CreateObjects();
  void DeleteObjects();
  int playableLevels = 0;
};
