// CGameTitle: the one title object of every game program. Adds to CTitle the
// dialog factory, the command bar, the level-pack choice, two key lists the
// players bind to their buttons A and B, and keeps the audio volumes in the
// title's store across runs. It also carries two values that cross scenes
// and dialogs: the three-digit level code of the options dialog and the
// switch of command-bar button 3.
//
// A game's program file holds its title and nothing else:
//   CGameTitle gTitle(GameTitleDef(u"Nubrane", CreateScene));
// GameTitleDef makes the TITLEDEF every game gives its title, and the
// program's main (gamekit/program/game_main.cpp, linked into every game by
// vt_add_game) runs the entry, GameProgramMain.
#pragma once

#include <telbor/title.h>

#include <windows.h>

#include <cstdint>

class CCommandBar;
class CElement;
class CInputMethodKeyboard;

class CGameTitleBase : public CTitle {
 public:
  explicit CGameTitleBase(TITLEDEF& def) : CTitle(def) {}
  ~CGameTitleBase() override = default;
  virtual BOOL CreateCommandBar() { return TRUE; }
  virtual CElement* CreateDialog(CElement* parent, UINT type, int param) {
    (void)parent;
    (void)type;
    (void)param;
    return nullptr;
  }
};

class CGameTitle : public CGameTitleBase {
 public:
  static constexpr UINT kKeyListSize = 255;

  explicit CGameTitle(TITLEDEF& def);
  ~CGameTitle() override;

  void OnDestroy() override;
  CScene* OnInitialize(CMoniker* moniker) override;
  // Builds a bar on the current scene, unless the scene already has the
  // title's bar; FALSE when it cannot be built.
  BOOL CreateCommandBar() override;
  // NULL parent: the scene's root. The dialog of that type, NULL when the
  // type has none or it cannot be made.
  CElement* CreateDialog(CElement* parent, UINT type, int param) override;
  // Binds key to "LevelPack" of the scene's store, else to defaultFile.
  virtual BOOL SetLevelPackResKey(BYTE key, LPCWSTR defaultFile);
  // Binds the key lists to input buttons 16 and 32; FALSE without keyboard.
  virtual BOOL ApplyKeyLists(CInputMethodKeyboard* keyboard);

  void SetKeyList(UINT button, const uint16_t* keys);
  void UpdateCommandBarClip();

  // The bar tells the title when it goes.
  void OnCommandBarDestroyed(CCommandBar* bar);
  CCommandBar* GetCommandBar() const { return commandBar; }
  int GetLevelCode() const { return levelCode; }
  void SetLevelCode(int code) { levelCode = code; }
  BOOL IsBarButton3On() const { return barButton3; }
  void SetBarButton3(BOOL on) { barButton3 = on; }
  const uint16_t* GetKeyList(UINT button) const;

  // A maker that replaces the factory's rows (NULL: the rows). Tests set it
  // to see the types asked for.
  typedef CElement* (*DIALOGMAKER)(CElement* parent, UINT type, int param);
  static void SetDialogMaker(DIALOGMAKER maker) { dialogMaker = maker; }

 private:
  static DIALOGMAKER dialogMaker;

  uint16_t keysA[kKeyListSize];
  uint16_t keysB[kKeyListSize];
  CCommandBar* commandBar;
  int levelCode;
  BOOL barButton3;
};

// The game title, as the framework reaches it (pTitle); NULL when the title
// is not a game title.
CGameTitle* GetGameTitle();

// The program's entry: CTitle::WinMain of pTitle with the same arguments;
// its exit status (1 without a title).
int GameTitleMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int show);

// The TITLEDEF of a game of the pack: its title name, its own CreateScene, no
// scene module, the pack's data store "Software\Quenlow\Vantorel", the
// default search path, icon 1, display 800 x 600, no maximum client size.
// One record per program, made when the program's title is built; each call
// makes it anew.
CTitle::TITLEDEF& GameTitleDef(LPCWSTR title, SCENEPROC createScene);

// main's body: the arguments joined by blanks into the command line, then
// GameTitleMain; the program's exit status.
int GameProgramMain(int argc, char** argv);
