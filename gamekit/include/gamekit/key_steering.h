// CKeySteering: the left and right keys of a position-mode control.
//
// A control in the position mode reports pointer positions and buttons, and
// keeps a key's direction to itself, so a game steered by the stylus would
// never hear the direction keys. A key steering follows, for one control,
// the keys that control's keyboard method maps to INPUT_LEFT and
// INPUT_RIGHT: it listens to the scene's keyboard handler and reports each
// change of the held pair through the scene's OnInput, with the control's
// position and parameter: INPUT_LEFT (8), INPUT_RIGHT (4) or INPUT_NONE (0)
// when neither is held. Both held change nothing.
//
// A press counts while the control is enabled, a release always. The
// control's disable edge lets go of every key and reports INPUT_NONE when a
// direction was reported: the scene hands the control's commands to
// OnControlInput, where that edge (INPUT_ENABLED with x 0) arrives.
//
// Mirroring is the game's: it turns the keys round as it turns the stylus.
#pragma once

#include <telbor/connector.h>
#include <windows.h>

#include <bitset>
#include <cstddef>

class CInputControl;
class CScene;

class CKeySteering : public CClientConnector {
 public:
  // Listens to the keyboard handler of the control's scene.
  explicit CKeySteering(CInputControl* control);
  // Leaves the handler.
  ~CKeySteering() override;

  // Key messages from the keyboard handler.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // A command the control reported to the scene: its disable edge lets go
  // of the keys.
  void OnControlInput(UINT command, int x);

  // The direction reported last: INPUT_LEFT, INPUT_RIGHT or INPUT_NONE.
  UINT GetDirection() const { return direction; }
  CInputControl* GetControl() const { return control; }

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  // The steering command a key stands for on the control's keyboard method:
  // INPUT_LEFT, INPUT_RIGHT, or 0.
  UINT CommandOf(UINT key) const;
  // The pair held now, reported when it changed.
  void Follow();

  CInputControl* control;
  CScene* scene;
  std::bitset<256> down;  // steering keys held
  UINT direction = 0;
};
