// The test game: a game of the framework's common flow that is none of the
// pack's five. Its standard scene runs from its own definition (two players
// in turns, transitions, the framework's intro, turn-intro and game-over
// builders, the tallies, five high scores, the background tile), over its own
// main and sound files, two level packs and a table of level codes.
//
// Keys steer the player while it plays: W wins the level, L loses a life,
// S saves the game into slot 1, O loads slot 1 back. Every step of the flow
// that a run must show is written to the platform's trace as a line that
// begins with "game ".
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>

#include <windows.h>

class CESprite;

namespace testgame {

// Points of a won level, and the bonus after it: more than the 3 s count
// pays out (20 steps of 125 points), so the count is always cut short.
constexpr int kWinPoints = 9000;
constexpr int kBonus = 4000;
// The keys of the player.
constexpr UINT kWinKey = 'W';
constexpr UINT kLoseKey = 'L';
constexpr UINT kSaveKey = 'S';
constexpr UINT kLoadKey = 'O';
constexpr int kSaveSlot = 1;
// The commands the keys send to the scene.
constexpr UINT kWinCommand = 0x7001;
constexpr UINT kLoseCommand = 0x7002;
constexpr UINT kSaveCommand = 0x7003;
constexpr UINT kLoadCommand = 0x7004;

// The game's own records.
constexpr UINT kRunnerSet = 0x008B0010;
constexpr UINT kStarSet = 0x008B0011;
constexpr UINT kFieldPicture = 0x00820012;
constexpr UINT kLevelGroup = 0x04860000;
constexpr const char16_t* kDefaultPack = u"TestGameA.LVL";

extern const UINT gTestGameLevelCodes[100];
const GAMEDEF& TestGameDef();

// The level the pack just loaded counts (SetLevelCount), for the trace.
UINT LoadedLevelCount();

class CTestGamePlayer : public CStandardPlayer {
 public:
  CTestGamePlayer(int index, CGameScene* scene, const PLAYERDEF* def) : CStandardPlayer(index, scene, def) {}
  void OnExtraLife() override;
  int Lives() { return GetPropertyValue(PLAYERPROP_LIVES); }
  int Score() { return GetPropertyValue(PLAYERPROP_SCORE); }
  int Level() { return GetPropertyValue(PLAYERPROP_LEVEL); }
};

class CTestGameScene : public CStandardScene {
 public:
  CTestGameScene();

  BOOL OnSetupResKeys() override;
  BOOL OnCreateScene() override;
  BOOL OnInitScene() override;
  UINT OnCommand(UINT id, LPARAM lParam) override;
  void OnNewGame() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  void OnGameOver() override;
  void PromptNewGame() override;
  void LoadGame(int slot) override;
  int GetBonus() override { return kBonus; }
  void OnBonusTally(BOOL running) override;
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override;
  void StopGameAudio(UINT id) override;

  CTestGamePlayer* Player(int i) const;
  CTestGamePlayer* Current() const;
  // The command bars in the scene's tree.
  int CountCommandBars() const;
  // Drives the game as the keys do (the benchmark uses them too).
  void Win();
  void LoseLife();

 private:
  void ShowField(BOOL show);
  void TraceHeap();

  CESprite* runner = nullptr;
  CESprite* stars[3] = {};
  UINT levelCount = 0;
};

// The game title: the framework's, with the dialogs and bars it builds written
// to the trace.
class CTestGameTitle : public CGameTitle {
 public:
  explicit CTestGameTitle(TITLEDEF& def) : CGameTitle(def) {}
  CElement* CreateDialog(CElement* parent, UINT type, int param) override;
  BOOL CreateCommandBar() override;
};

// The scene's creation function, and the title's definition made with it (a copy).
CScene* CreateTestGameScene(LPARAM param);
CTitle::TITLEDEF MakeTitleDef();

}  // namespace testgame
