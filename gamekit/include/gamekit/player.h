// Players: the framework's record of one person at the device.
//
// CPlayer holds the player's properties (an owning CPropertyArray), its input
// control and its choice of input method; CGamePlayer adds the four standard
// properties (difficulty, level, lives, score) and follows the score for
// extra lives and the best score; CStandardPlayer is the form every game's
// player class derives from. A game's GAMEDEF names its player class (a
// factory, CreatePlayerOf<T>) and its PLAYERDEF; the standard scene makes its
// players from them.
#pragma once

#include <gamekit/game_scene.h>
#include <gamekit/property_array.h>
#include <telbor/connector.h>

#include <new>

// What a game tells the framework about its players.
struct PLAYERDEF {
  UINT gamePropertyCount;  // the game's own properties, indices 0 .. n - 1
  int startLives;
  int maxLives;
  int extraLifeStep;  // points between extra lives; 0: none
};
static_assert(sizeof(PLAYERDEF) == 16, "PLAYERDEF is four 32-bit words");

class CPlayer {
 public:
  CPlayer(int index, CGameScene* scene, const PLAYERDEF* def);
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // ---- virtual operations, in slot order ----
  // Deletes the property array.
  virtual ~CPlayer();
  // Makes the property array and the input control with its three methods,
  // then answers OnCreate; FALSE when anything is missing.
  virtual BOOL Init();
  virtual BOOL OnCreate() { return TRUE; }
  virtual BOOL CanPlay() { return TRUE; }
  virtual BOOL IsGameOver() { return FALSE; }
  // The 4 bytes of the input method at *cursor (little-endian), written or
  // read; the cursor moves on by 4. A stored method above 3 loads as 0, and 0
  // selects the game's default; the method is selected on the control either way.
  virtual void SerializeSettings(BOOL save, BYTE** cursor);
  virtual void OnActivate(BOOL active) { (void)active; }
  virtual void BeginPlay() { EnableInput(TRUE); }
  virtual void EndPlay() { EnableInput(FALSE); }
  virtual int SetProperty(int index, CProperty* p);
  virtual int AddProperty(CProperty* p);
  virtual BOOL RemoveProperty(CProperty* p);
  virtual BOOL RemovePropertyAt(int index);
  virtual void RemoveAllProperties();
  virtual int GetPropertyInitial(int index);
  virtual int GetPropertyMax(int index);
  virtual int GetPropertyMin(int index);
  virtual int GetPropertyMark(int index);
  virtual int GetPropertyValue(int index);
  virtual CProperty* GetProperty(int index);
  virtual int FindProperty(CProperty* p);
  virtual int ResetProperty(int index);
  virtual int AddPropertyValue(int index, int delta);
  virtual int SetPropertyValue(int index, int value);
  virtual int SetPropertyRange(int index, int min, int max, int initial, int value);
  virtual int MarkProperty(int index);
  virtual void EnableInput(BOOL enable);
  virtual void SelectInputMethod(UINT method);

  UINT GetPropertyCount() const { return properties ? properties->GetCount() : 0; }
  CPropertyArray* GetProperties() const { return properties; }
  int GetIndex() const { return index; }
  CGameScene* GetScene() const { return scene; }
  UINT GetInputMethod() const { return inputMethod; }
  CInputControl* GetInputControl() const { return inputControl; }
  CInputMethodKeyboard* GetKeyboardMethod() const { return keyboard; }
  CInputMethodJoystick* GetJoystickMethod() const { return joystick; }
  CInputMethodMouse* GetMouseMethod() const { return mouse; }

 protected:
  UINT propertyCount;
  UINT inputMethod;
  int index;
  CGameScene* scene;
  CPropertyArray* properties;        // owned
  CInputControl* inputControl;       // owned by the scene
  CInputMethodKeyboard* keyboard;    // owned by the control
  CInputMethodJoystick* joystick;    // owned by the control
  CInputMethodMouse* mouse;          // owned by the control
};

class CGamePlayer : public CPlayer, public CClientConnector {
 public:
  CGamePlayer(int index, CGameScene* scene, const PLAYERDEF* def);
  ~CGamePlayer() override = default;

  // CPlayer::Init, then the four standard properties at their indices; the
  // player follows the score when the game gives extra lives.
  BOOL Init() override;
  // The base's 4 bytes, then 4 of the difficulty (loading takes the first byte).
  void SerializeSettings(BOOL save, BYTE** cursor) override;
  // Active: the best score to beat in this turn (the table's best and the
  // other players' scores), when the player's own score is below it.
  void OnActivate(BOOL active) override;
  virtual void OnExtraLife() {}
  virtual void OnNewHighScore() {}

  // The options dialog's choice: initial value and value of the difficulty.
  void SetDifficulty(int difficulty);
  // Next extra life := step x (score / step + 1).
  void SetNextExtraLife(int score);

  const PLAYERDEF& GetDef() const { return def; }
  int GetNextExtraLife() const { return nextExtraLife; }
  int GetBestToBeat() const { return bestToBeat; }
  BOOL IsBestPassed() const { return bestPassed; }

  // The indices of the standard properties, behind the game's own.
  int PLAYERPROP_DIFFICULTY;
  int PLAYERPROP_LEVEL;
  int PLAYERPROP_LIVES;
  int PLAYERPROP_SCORE;

 protected:
  // The score's announcements: extra lives and the best score.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  PLAYERDEF def;
  BOOL bestPassed;
  int bestToBeat;
  int nextExtraLife;
  int lastScore;  // the score of the last announcement: a lower one starts the extra lives anew
  CProperty* difficulty;
  CProperty* level;
  CProperty* lives;
  CProperty* score;
};

class CStandardPlayer : public CGamePlayer {
 public:
  // The game's definition comes from its GAMEDEF (playerDef), through the
  // factory the GAMEDEF names.
  CStandardPlayer(int index, CGameScene* scene, const PLAYERDEF* def) : CGamePlayer(index, scene, def) {}

  // Lives left.
  BOOL CanPlay() override { return GetPropertyValue(PLAYERPROP_LIVES); }
  BOOL IsGameOver() override { return GetPropertyValue(PLAYERPROP_LIVES) == 0; }
  void OnExtraLife() override;
  void OnNewHighScore() override;

  // One more life given by the game (its extra-life key): the lives up by
  // one, then OnExtraLife, as when the score earns one.
  void GiveExtraLife();

  // The sounds of the two events, in the shared sound file.
  static constexpr UINT kExtraLifeSound = 0x0B850000;
  static constexpr UINT kNewHighScoreSound = 0x0B850002;
};

// The factory a game names in its GAMEDEF (createPlayer) for its player class
// T, built as T(index, scene, def); NULL when out of memory.
template <class T>
CPlayer* CreatePlayerOf(int index, CGameScene* scene, const PLAYERDEF* def) {
  return new (std::nothrow) T(index, scene, def);
}
