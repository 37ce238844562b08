/*
 * Turns held keys into left and right steering for the scene. Key messages reach OnAdvise, which
 * keeps one mark per held key; Follow then joins the commands of the held keys and passes a
 * changed direction to the scene's OnInput, with the control's position and parameter.
 * OnControlInput can drop all the marks at once.
 */
#include <gamekit/key_steering.h>

#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>

#include <cstdlib>

CKeySteering::CKeySteering(CInputControl* inputControl)
    : control(inputControl), scene(inputControl ? inputControl->GetScene() : nullptr) {
  if (CKeyboardHandler* keyboard = scene ? scene->GetKeyboardHandler() : nullptr) keyboard->SetAdvise(this);
}

CKeySteering::~CKeySteering() { UnadviseAll(); }

void* CKeySteering::operator new(std::size_t size) noexcept { return std::malloc(size); }
void CKeySteering::operator delete(void* p) noexcept { std::free(p); }

UINT CKeySteering::CommandOf(UINT key) const {
  CInputMethod* method = control ? control->GetInputMethod(INPUTMETHOD_KEYBOARD) : nullptr;
  if (!method || key >= CInputMethodKeyboard::kKeys) return 0;
  const UINT command = static_cast<CInputMethodKeyboard*>(method)->GetKey(key).command;
  return command == INPUT_LEFT || command == INPUT_RIGHT ? command : 0;
}

void CKeySteering::Follow() {
  UINT held = 0;
  for (UINT key = 0; key < down.size(); key++)
    if (down[key]) held |= CommandOf(key);
  // Left and right together keep the last direction: with left held, adding right still steers
  // left until one of the two is released.
  if (held == (INPUT_LEFT | INPUT_RIGHT) || held == direction) return;
  direction = held;
  if (scene && control) {
    const POINT at = control->GetPosition();
    scene->OnInput(direction, at.x, at.y, control->GetParam());
  }
}

void CKeySteering::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (wParam >= down.size()) return;
  const UINT key = UINT(wParam);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Key-down repeats while a key is held, so a marked key is ignored. Releases are taken even
      // with the control disabled, or the mark would stay set.
      if (down[key] || !CommandOf(key) || !control || !control->IsEnabled()) return;
      down[key] = true;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!down[key]) return;
      down[key] = false;
      break;
    default:
      return;
  }
  Follow();
}

void CKeySteering::OnControlInput(UINT command, int x) {
  if (command != INPUT_ENABLED || x != 0) return;
  down.reset();
  Follow();
}
