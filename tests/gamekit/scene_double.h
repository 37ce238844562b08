// A stand-in for the game-flow scene: the definition values, the players,
// the best score and the sounds the players ask for, and pretend input
// controls that record what was done to them.
#pragma once

#include <gamekit/game_scene.h>
#include <gamekit/player.h>

#include <vector>

// Answers a game scene's queries from public fields and records what callers ask of it in other
// public fields. A test sets the first group before it runs its subject and reads the second group
// afterwards. The input control and its methods are only addresses used as tokens:
// CreateInputControl hands one out, CreateInputMethods accepts no other, and none may be
// dereferenced.
inline const GAMEDEF kDoubleDef = {};

class SceneDouble : public CGameScene {
 public:
  SceneDouble() : CGameScene(u"SceneDouble", &kDoubleDef) {}
  CPlayer* CreatePlayer(int) override { return nullptr; }
  UINT defaultMethod = 2;
  UINT inputMode = 4;
  RECT playfield = {-120, -160, 120, 160};
  UINT playerCount = 1;
  std::vector<CPlayer*> players;
  int bestScore = 0;
  bool failControl = false;
  // What happened.
  std::vector<UINT> sounds;
  UINT controlsMade = 0;
  UINT lastMode = ~0u;
  void* lastParam = nullptr;
  RECT lastBox = {};
  UINT lastJoystick = 0;
  int enableCount = 0;  // enables minus disables
  UINT selectedMethod = ~0u;
  UINT selectedActions = ~0u;

  UINT GetDefaultInputMethod() const override { return defaultMethod; }
  UINT GetInputMode() const override { return inputMode; }
  RECT* GetPlayfieldRect(RECT* rect) override {
    *rect = playfield;
    return rect;
  }
  UINT GetPlayerCount() const override { return playerCount; }
  CPlayer* GetPlayer(int index) const override {
    // players is filled separately from playerCount: with the defaults the count is 1, yet index 0
    // gives null.
    return index >= 0 && size_t(index) < players.size() ? players[size_t(index)] : nullptr;
  }
  int GetBestScore() override { return bestScore; }
  void PlaySound(UINT resid, BOOL, int, int, BOOL, BOOL, CAudioNotify*) override { sounds.push_back(resid); }
  CInputControl* CreateInputControl(UINT mode, void* param) override {
    // The refusal comes before the recording, so controlsMade counts successes only and lastMode
    // keeps its earlier value.
    if (failControl) return nullptr;
    ++controlsMade;
    lastMode = mode;
    lastParam = param;
    return reinterpret_cast<CInputControl*>(&control);
  }
  BOOL CreateInputMethods(CInputControl* c, const RECT& box, UINT joystickId, CInputMethodKeyboard** k,
                          CInputMethodJoystick** j, CInputMethodMouse** m) override {
    // With a foreign control the three outputs and lastBox stay untouched.
    if (c != reinterpret_cast<CInputControl*>(&control)) return FALSE;
    lastBox = box;
    lastJoystick = joystickId;
    *k = reinterpret_cast<CInputMethodKeyboard*>(&methods[0]);
    *j = reinterpret_cast<CInputMethodJoystick*>(&methods[1]);
    *m = reinterpret_cast<CInputMethodMouse*>(&methods[2]);
    return TRUE;
  }
  UINT EnableInputControl(CInputControl*, BOOL enable) override {
    enableCount += enable ? 1 : -1;
    // Gives the disables still outstanding: two disables from 0 return 2, one enable after them
    // returns 1, and a balance of zero or more returns 0.
    return UINT(enableCount < 0 ? -enableCount : 0);
  }
  void SelectInputMethod(CInputControl*, UINT method, UINT actions) override {
    selectedMethod = method;
    selectedActions = actions;
  }

 private:
  int control = 0;
  int methods[3] = {};
};
