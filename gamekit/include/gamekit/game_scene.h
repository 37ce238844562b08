// CGameScene: the game-flow scene, as far as the players reach it.
//
// STILL TO COME: the game-flow scene itself, a CScene and a CAudioNotify that
// copies the game definition, keeps the settings, the director, the players
// and the global properties and runs the flow from intro to leaving. It takes
// this class's name and place. What is declared here is the part the players
// call; the flow scene answers it from its own fields and its high-score
// table, and tests answer it from a small double.
//
// The input-control operations at the end stand in for Telbor's input
// controls (CScene::CreateInputControl, CInputControl and its keyboard,
// joystick and mouse methods), which are not in the framework yet: once they
// are, the players call them directly and those four go.
#pragma once

#include <windows.h>

class CAudioNotify;
class CInputControl;
class CInputMethodJoystick;
class CInputMethodKeyboard;
class CInputMethodMouse;
class CPlayer;

class CGameScene {
 public:
  CGameScene() = default;
  CGameScene(const CGameScene&) = delete;
  CGameScene& operator=(const CGameScene&) = delete;
  virtual ~CGameScene() = default;

  // ---- the definition and the settings ----
  // The input method of a player whose stored choice is 0 (definition word 4).
  virtual UINT GetDefaultInputMethod() const = 0;
  // The mode of every player's input control (definition word 5).
  virtual UINT GetInputMode() const = 0;
  // The players' input box: the definition's playfield, else the window
  // centred on (0, 0).
  virtual RECT* GetPlayfieldRect(RECT* rect) = 0;

  // ---- the players ----
  // The number of players of the current game (1 or 2).
  virtual UINT GetPlayerCount() const = 0;
  // The player of that index; NULL outside the players made.
  virtual CPlayer* GetPlayer(int index) const = 0;
  // The score of the best entry of the high-score table; 0 for an empty table.
  virtual int GetBestScore() = 0;

  // ---- sound ----
  // CScene::PlayAudio with the same arguments, unless sound effects are off.
  // The usual call is PlaySound(id, FALSE, 0, 100, FALSE, FALSE, NULL).
  virtual void PlaySound(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef,
                         CAudioNotify* notify) = 0;

  // ---- input controls (stand-ins, see above) ----
  // A new control of the scene (the scene owns it) in the given mode, param
  // handed back with every input report; NULL when it cannot be made.
  virtual CInputControl* CreateInputControl(UINT mode, void* param) = 0;
  // Gives the control its box and its keyboard (default keys), joystick and
  // mouse methods (the control owns them); FALSE unless all three were made.
  virtual BOOL CreateInputMethods(CInputControl* control, const RECT& box, UINT joystickId,
                                  CInputMethodKeyboard** keyboard, CInputMethodJoystick** joystick,
                                  CInputMethodMouse** mouse) = 0;
  // CInputControl::Enable: counts one enable or disable; answers the count.
  virtual UINT EnableInputControl(CInputControl* control, BOOL enable) = 0;
  // CInputControl::SelectInputMethod.
  virtual void SelectInputMethod(CInputControl* control, UINT method, UINT actions) = 0;
};
