// Input controls and the keyboard, mouse and joystick input methods.
#include <telbor/input_control.h>

#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "telbor_private.h"

namespace {

// A direction table: the valid directions and the sectors of the circle.
struct DirectionTable {
  // Only the first validCount entries count; the rest are zero and IsValidDirection never reads
  // them.
  UINT valid[8];
  UINT validCount;
  int width;   // degrees per sector
  int offset;  // degrees added before dividing
  // Indexed by sector, anticlockwise from the sector that g + offset = 0 falls in; 360 / width
  // entries are used.
  UINT sectors[8];
};

// The position in this array is the control's tableIndex. The offset turns the circle so that a
// direction lies in the middle of its sector: in the last table angles 338 to 359 and 0 to 22 all
// give sector 0 (right), and 23 gives (23 + 22) / 45 = 1 (up-right).
constexpr DirectionTable kTables[4] = {
    {{INPUT_UP, INPUT_DOWN}, 2, 180, 0, {INPUT_UP, INPUT_DOWN}},
    {{INPUT_RIGHT, INPUT_LEFT}, 2, 180, 90, {INPUT_RIGHT, INPUT_LEFT}},
    {{INPUT_UP, INPUT_DOWN, INPUT_RIGHT, INPUT_LEFT}, 4, 90, 45, {INPUT_RIGHT, INPUT_UP, INPUT_LEFT, INPUT_DOWN}},
    {{INPUT_UP, INPUT_DOWN, INPUT_RIGHT, INPUT_LEFT, INPUT_UPRIGHT, INPUT_DOWNRIGHT, INPUT_DOWNLEFT, INPUT_UPLEFT},
     8,
     45,
     22,
     {INPUT_RIGHT, INPUT_UPRIGHT, INPUT_UP, INPUT_UPLEFT, INPUT_LEFT, INPUT_DOWNLEFT, INPUT_DOWN, INPUT_DOWNRIGHT}},
};

// The degrees of a radian as the handheld's code reckoned them (180 / 3.1415).
constexpr double kDegrees = -57.297469361769856;

// One single button bit from INPUT_A to INPUT_BUTTON8.
bool IsButton(UINT command) {
  // Subtracting 1 and masking clears the lowest set bit, so only a single bit leaves 0: binary
  // 0100 & 0011 is 0, but 0110 & 0101 is 0100 and is refused.
  return command >= INPUT_A && command <= INPUT_BUTTON8 && (command & (command - 1)) == 0;
}

CKeyboardHandler* KeyboardOf(CScene* scene) { return scene ? scene->GetKeyboardHandler() : nullptr; }
CMouseHandler* MouseOf(CScene* scene) { return scene ? scene->GetMouseHandler() : nullptr; }

}  // namespace

// ---- the arrays ----

CInputControlArray::CInputControlArray() : CQuickObjectPtrArray(0u) {}
CInputControlArray::~CInputControlArray() { Clear(); }
// The item must be the CInputControl pointer that the constructor added. The class has more than
// one base, so a pointer to one of them may hold another address.
void CInputControlArray::DeleteItem(void* item) { delete static_cast<CInputControl*>(item); }

CInputMethodArray::CInputMethodArray() : CQuickObjectPtrArray(3u) {}
CInputMethodArray::~CInputMethodArray() { Clear(); }
void CInputMethodArray::DeleteItem(void* item) { delete static_cast<CInputMethod*>(item); }

// ---- CInputControl ----

CInputControl::CInputControl() : CInputControl(INPUTMODE_8WAY, nullptr) {}

CInputControl::CInputControl(enumINPUTMODE inputMode, void* inputParam)
    : param(inputParam),
      mode(INPUTMODE_UPDOWN),
      tableIndex(0),
      disableCount(0),
      state(0),
      box{0, 0, 0, 0},
      centreX(0),
      centreY(0),
      width(0),
      height(0),
      posX(0),
      posY(0),
      scene(pScene) {
  // The scene is taken from pScene once, at construction, and kept. Without one the box stays
  // empty and Report drops everything.
  SetMode(inputMode);
  if (scene) {
    tagRECT display = {0, 0, 0, 0};
    scene->GetDisplayBox(display);
    SetBox(display);
    scene->GetInputControls().Add(this);
  }
  // These two handlers drive OnAdvise, and through it the disable count.
  if (pTitle) {
    if (CActivateHandler* activate = pTitle->GetActivateHandler()) activate->SetAdvise(this);
    if (CPauseHandler* pause = pTitle->GetPauseHandler()) pause->SetAdvise(this);
  }
}

CInputControl::~CInputControl() {
  // The methods go while the control is still whole: each one's destructor reaches back into
  // control->methods to remove itself.
  methods.Clear();
  // Deleted directly (not by the scene's list): leave the list, so the scene
  // never deletes the control a second time.
  if (scene) scene->GetInputControls().Remove(static_cast<void*>(this));
  // The client part's destructor leaves the activate and pause handlers.
}

// Both sources feed the same count. A program that is paused and then loses activation goes 0, 1,
// 2; getting activation back leaves 1, so input stays off until the pause ends too.
void CInputControl::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == WM_ACTIVATEAPP)
    Enable(wParam != 0);
  else if (msg == static_cast<int>(LWM_PAUSE))
    Enable(wParam == 0);
}

void CInputControl::Report(UINT command, int x, int y) {
  if (scene) scene->OnInput(command, x, y, param);
}

void CInputControl::SetMode(enumINPUTMODE inputMode) {
  mode = inputMode;
  // Modes below INPUTMODE_8WAY have a table of their own; that mode and those above it, whose
  // direction is tracked as well, share the eight-way table. A negative value falls back to table
  // 0.
  tableIndex = inputMode < INPUTMODE_8WAY ? static_cast<int>(inputMode) : 3;
  if (tableIndex < 0) tableIndex = 0;
}

void CInputControl::SetBox(tagRECT& newBox) {
  box = newBox;
  width = box.right - box.left;
  height = box.bottom - box.top;
  centreX = (box.left + box.right) / 2;
  centreY = (box.top + box.bottom) / 2;
  // Each method decides for itself whether to follow the box; the mouse method does so only in
  // position mode.
  for (UINT i = 0; i < methods.GetCount(); i++) static_cast<CInputMethod*>(methods.GetAt(i))->OnBoxChange(box);
}

void CInputControl::SetBox(int left, int top, int right, int bottom) {
  tagRECT r = {left, top, right, bottom};
  SetBox(r);
}

BOOL CInputControl::IsValidDirection(enumINPUTCOMMAND direction) const {
  // No direction is valid in every mode, so a release always gets through.
  if (direction == INPUT_NONE) return TRUE;
  const DirectionTable& t = kTables[tableIndex];
  for (UINT i = 0; i < t.validCount; i++)
    if (t.valid[i] == static_cast<UINT>(direction)) return TRUE;
  return FALSE;
}

void CInputControl::SetDirection(enumINPUTCOMMAND direction) {
  // The keyboard passes the OR of its held keys, which must equal one table entry. On a four-way
  // control, UP held and then RIGHT gives a value in no entry: it is ignored and UP stays. Letting
  // UP go leaves RIGHT alone, which is then reported.
  if (!IsValidDirection(direction)) return;
  if ((state & INPUT_DIRECTIONMASK) == static_cast<UINT>(direction)) return;
  // Only the direction bits are replaced; held buttons share the same word. The state is kept in
  // position mode too, where just the report is left out.
  state = (state & ~static_cast<UINT>(INPUT_DIRECTIONMASK)) | direction;
  if (mode < INPUTMODE_POSITION) Report(direction, posX, posY);
}

void CInputControl::SetDirectionFromPoint(int dx, int dy, UINT deadZone) {
  const double squares = static_cast<double>(static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy);
  const UINT distance = static_cast<UINT>(std::sqrt(squares));
  // The distance is cut to a whole number and the limit itself belongs to the dead zone. Even with
  // a zone of 0 the centre point ends here, so atan2 never sees (0, 0).
  if (distance <= deadZone) {
    SetDirection(INPUT_NONE);
    return;
  }
  // Screen y grows downwards, hence -dy. The factor is negative, so a is the negated angle and 360
  // - a turns it back. For (10, -10), a is -45, g is 405 % 360 = 45, and the eight-way sector is
  // (45 + 22) / 45 = 1, up-right. The factor is slightly larger than the true one, so cutting to
  // int keeps a right angle at 90 instead of dropping it to 89.
  const int a = static_cast<int>(std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * kDegrees);
  const int g = ((360 - a) % 360 + 360) % 360;
  const DirectionTable& t = kTables[tableIndex];
  const int sector = ((g + t.offset) % 360) / t.width;
  SetDirection(static_cast<enumINPUTCOMMAND>(t.sectors[sector]));
}

void CInputControl::PressButton(enumINPUTCOMMAND button, BOOL down) {
  const UINT bit = static_cast<UINT>(button) & INPUT_BUTTONMASK;
  if (!bit) return;
  const BOOL held = (state & bit) != 0;
  if (down) {
    if (held) return;
    state |= bit;
    // While the control is disabled a press is recorded but not reported.
    if (IsEnabled()) Report(bit, posX, posY);
  } else {
    if (!held) return;
    state &= ~bit;
    // Unlike a press, a release is reported even when disabled. Enable lowers the control first
    // and calls Reset afterwards, and the scene must still hear that its held buttons are up.
    Report(bit | INPUT_RELEASED, posX, posY);
  }
}

// Scales a point of a w by h area to the control's box: x 60 of w 120 in a box 240 wide lands 120
// from its left edge. The product is taken in 32 bits, so width * x has to fit there.
void CInputControl::SetPosition(UINT x, UINT y, UINT w, UINT h) {
  // An empty area maps everything onto the box's corner.
  const int px = box.left + (w ? static_cast<int>(static_cast<UINT>(width) * x / w) : 0);
  const int py = box.top + (h ? static_cast<int>(static_cast<UINT>(height) * y / h) : 0);
  if (px == posX && py == posY) return;
  // Stored in every mode, because direction and button reports carry the position as well.
  posX = px;
  posY = py;
  if (mode == INPUTMODE_POSITION) Report(INPUT_POSITION, px, py);
}

void CInputControl::Reset() {
  // The methods forget their held keys first; otherwise the next key event would compute its
  // direction from keys held before the reset. Their Reset is silent, and the calls below report
  // the releases.
  for (UINT i = 0; i < methods.GetCount(); i++) static_cast<CInputMethod*>(methods.GetAt(i))->Reset();
  SetDirection(INPUT_NONE);
  for (UINT b = INPUT_A; b <= INPUT_BUTTON8; b <<= 1) PressButton(static_cast<enumINPUTCOMMAND>(b), FALSE);
  state = 0;
}

UINT CInputControl::Enable(BOOL enable) {
  const int before = disableCount;
  disableCount += enable ? -1 : 1;
  // Only the steps 0 to 1 and 1 to 0 switch the input; deeper nesting just counts. Every disabling
  // call therefore needs its own enabling call.
  const BOOL edge = enable ? (before == 1 && disableCount == 0) : (before == 0 && disableCount == 1);
  if (edge) {
    const BOOL enabled = enable ? TRUE : FALSE;
    // The methods join or leave their handlers before the reset, so on disabling no handler feeds
    // them once the state is cleared. INPUT_ENABLED comes last, with x as 1 or 0, after the
    // releases.
    for (UINT i = 0; i < methods.GetCount(); i++) static_cast<CInputMethod*>(methods.GetAt(i))->OnEnable(enabled);
    Reset();
    Report(INPUT_ENABLED, enabled ? 1 : 0, 0);
  }
  return static_cast<UINT>(disableCount);
}

void CInputControl::SelectInputMethod(enumINPUTMETHOD kind, enumINPUTACTION actions) {
  for (UINT i = 0; i < methods.GetCount(); i++) {
    CInputMethod* m = static_cast<CInputMethod*>(methods.GetAt(i));
    // Exclusive: methods of any other kind are switched off. EnableInputAction leaves them as they
    // are.
    m->SelectMethod(m->GetMethod() == kind ? actions : INPUTACTION_NONE);
  }
}

void CInputControl::EnableInputAction(enumINPUTMETHOD kind, enumINPUTACTION actions) {
  for (UINT i = 0; i < methods.GetCount(); i++) {
    CInputMethod* m = static_cast<CInputMethod*>(methods.GetAt(i));
    if (m->GetMethod() == kind) m->SelectMethod(actions);
  }
}

CInputMethod* CInputControl::GetInputMethod(enumINPUTMETHOD kind) const {
  for (UINT i = 0; i < methods.GetCount(); i++) {
    CInputMethod* m = static_cast<CInputMethod*>(methods.GetAt(i));
    if (m->GetMethod() == kind) return m;
  }
  return nullptr;
}

TELBOR_DEFINE_ALLOCATOR(CInputControl)

// ---- CInputMethod ----

CInputMethod::CInputMethod(CInputControl* inputControl) : control(inputControl), actions(INPUTACTION_NONE) {
  // From here on the control owns the method and deletes it, so it must come from new. It has no
  // actions yet and stays idle until SelectMethod gives it some.
  if (control) control->methods.Add(this);
}

CInputMethod::~CInputMethod() {
  // A method deleted on its own leaves the list, so the control does not delete it again.
  if (control) control->methods.Remove(static_cast<void*>(this));
}

void CInputMethod::Reset() {}
void CInputMethod::OnBoxChange(tagRECT&) {}

void CInputMethod::SelectMethod(enumINPUTACTION newActions) {
  if (newActions == actions) return;
  actions = newActions;
  // While the control is disabled the choice is only stored, and OnEnable applies it later. Going
  // from one non-empty set to another calls OnActive(TRUE) again, so an override must bear
  // repeated activation.
  if (control && control->IsEnabled()) OnActive(actions != INPUTACTION_NONE);
}

void CInputMethod::OnEnable(BOOL enabled) {
  if (actions != INPUTACTION_NONE) OnActive(enabled);
}

// ---- CInputMethodKeyboard ----

CInputMethodKeyboard::CInputMethodKeyboard(CInputControl* inputControl, BOOL defaults)
    : CInputMethod(inputControl), held(0), keys{} {
  if (!defaults) return;
  static constexpr enumINPUTCOMMAND kDefaults[8] = {INPUT_UP, INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT,
                                                    INPUT_A,  INPUT_B,     INPUT_C,    INPUT_START};
  // Commands and keys are paired by index, in the order of vkDefaultKeys. SetKeyCommand refuses
  // directions that the control's present mode lacks, so an up/down control gets no LEFT or RIGHT
  // key, and a later SetMode does not add them.
  for (UINT i = 0; i < 8; i++) SetKeyCommand(kDefaults[i], vkDefaultKeys[i], TRUE);
}

CInputMethodKeyboard::~CInputMethodKeyboard() = default;

enumINPUTMETHOD CInputMethodKeyboard::GetMethod() const { return INPUTMETHOD_KEYBOARD; }

void CInputMethodKeyboard::Reset() {
  held = 0;
  for (KEY& k : keys) k.down = FALSE;
}

void CInputMethodKeyboard::OnActive(BOOL active) {
  CKeyboardHandler* keyboard = KeyboardOf(control ? control->GetScene() : nullptr);
  if (!keyboard) return;
  if (active)
    keyboard->SetAdvise(this);
  else
    keyboard->Unadvise(this);
}

UINT CInputMethodKeyboard::GetKeyCommand(enumINPUTCOMMAND command) {
  // The lowest key code wins when several keys share the command; 0 means that none has it.
  for (UINT k = 0; k < kKeys; k++)
    if (keys[k].command == static_cast<UINT>(command) && command != INPUT_NONE) return k;
  return 0;
}

UINT CInputMethodKeyboard::SetKeyCommand(enumINPUTCOMMAND command, UINT key, BOOL exclusive) {
  const UINT c = static_cast<UINT>(command);
  const bool direction = c < INPUT_A;
  // INPUT_NONE passes as a direction and so unbinds the key. A method without a control accepts
  // buttons only. The answer is 0 whether the command was taken or refused.
  if (direction ? !(control && control->IsValidDirection(command)) : !IsButton(c)) return 0;
  // The table has one entry per virtual-key byte: a larger code names no key.
  if (key >= kKeys) return 0;
  if (exclusive && c != INPUT_NONE) {
    for (UINT k = 0; k < kKeys; k++) {
      if (keys[k].command != c) continue;
      // KeyUp must run while the command is still in the entry: it reads it to know what to
      // release, and does nothing for an entry without one.
      if (keys[k].down) KeyUp(k);
      keys[k].command = 0;
    }
  }
  // A key that is down gives up its old command first, so nothing stays held.
  if (keys[key].down) KeyUp(key);
  keys[key].command = c;
  keys[key].down = FALSE;
  return 0;
}

UINT CInputMethodKeyboard::HeldDirection() const {
  UINT d = 0;
  for (const KEY& k : keys)
    if (k.down && k.command && k.command < INPUT_A) d |= k.command;
  return d;
}

void CInputMethodKeyboard::KeyDown(UINT key) {
  KEY& k = keys[key];
  // Keyboard auto-repeat sends further key-down messages for a held key; the down flag lets only
  // the first through.
  if (!k.command || k.down) return;
  // Set before HeldDirection runs, since that reads the flags of all keys, this one included.
  k.down = TRUE;
  if (k.command < INPUT_A) {
    held = HeldDirection();
    if (DrivesDirection() && control) control->SetDirection(static_cast<enumINPUTCOMMAND>(held));
  } else if (DrivesButtons() && control) {
    control->PressButton(static_cast<enumINPUTCOMMAND>(k.command), TRUE);
  }
}

void CInputMethodKeyboard::KeyUp(UINT key) {
  KEY& k = keys[key];
  if (!k.command || !k.down) return;
  k.down = FALSE;
  if (k.command < INPUT_A) {
    // From every key still held: another key for the same direction keeps it.
    held = HeldDirection();
    if (DrivesDirection() && control) control->SetDirection(static_cast<enumINPUTCOMMAND>(held));
  } else if (DrivesButtons() && control) {
    control->PressButton(static_cast<enumINPUTCOMMAND>(k.command), FALSE);
  }
}

void CInputMethodKeyboard::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (wParam >= kKeys) return;
  const UINT key = static_cast<UINT>(wParam);
  switch (msg) {
    // Windows sends the SYSKEY forms while Alt is held. Without them a key let go during Alt would
    // stay down here.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDown(key);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      KeyUp(key);
      break;
    default:
      break;
  }
}

TELBOR_DEFINE_ALLOCATOR(CInputMethodKeyboard)

// ---- CInputMethodMouse ----

CInputMethodMouse::CInputMethodMouse(CInputControl* inputControl, tagRECT* mouseBox)
    : CInputMethod(inputControl),
      box{0, 0, 0, 0},
      width(0),
      height(0),
      centreX(0),
      centreY(0),
      deadZone(0),
      // No pointer has been seen: the first one always counts.
      lastX(INT_MIN),
      lastY(INT_MIN) {
  // Without a given box the control's box is copied; with neither, the box stays empty.
  if (mouseBox) {
    SetMouseBox(*mouseBox);
  } else if (control) {
    tagRECT r = control->GetBox();
    SetMouseBox(r);
  }
}

CInputMethodMouse::~CInputMethodMouse() = default;

enumINPUTMETHOD CInputMethodMouse::GetMethod() const { return INPUTMETHOD_MOUSE; }

void CInputMethodMouse::SetMouseBox(tagRECT& mouseBox) {
  box = mouseBox;
  width = box.right - box.left;
  height = box.bottom - box.top;
  centreX = (box.left + box.right) / 2;
  centreY = (box.top + box.bottom) / 2;
  // A third of the half width: a box from 0 to 240 has its centre at 120 and a dead zone of 40.
  // The same radius serves vertically, whatever the height.
  deadZone = (box.right - centreX) / 3;
}

void CInputMethodMouse::SetMouseBox(int left, int top, int right, int bottom) {
  tagRECT r = {left, top, right, bottom};
  SetMouseBox(r);
}

void CInputMethodMouse::OnBoxChange(tagRECT& controlBox) {
  if (control && control->GetMode() == INPUTMODE_POSITION) SetMouseBox(controlBox);
}

void CInputMethodMouse::MovePointer(int x, int y) {
  CScene* scene = control ? control->GetScene() : nullptr;
  if (CCursorHandler* cursor = scene ? scene->GetCursorHandler() : nullptr) cursor->SetCursorPos(x, y);
}

void CInputMethodMouse::OnActive(BOOL active) {
  CMouseHandler* mouse = MouseOf(control ? control->GetScene() : nullptr);
  if (!active) {
    if (mouse) mouse->Unadvise(this);
    return;
  }
  if (mouse) mouse->SetAdvise(this);
  if (!control) return;
  tagRECT r = control->GetBox();
  // SetMode does not tell the methods of a new mode, so a control switched to position mode since
  // its last SetBox hands over its box here.
  OnBoxChange(r);
  // The pointer acts like a stick whose rest is the box's centre, where the direction is none. In
  // position mode its place is itself the value, so it is left alone.
  if (DrivesDirection() && control->GetMode() != INPUTMODE_POSITION) MovePointer(centreX, centreY);
}

void CInputMethodMouse::MoveStep(int x, int y) {
  if (x == lastX && y == lastY) return;
  lastX = x;
  lastY = y;
  // All four edges count as inside.
  if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
    // Both calls are made in every mode and the control reports the one that suits its own. With
    // box (0, 0, 240, 320) and an eight-way control, (200, 160) is 80 right of the centre, beyond
    // the dead zone of 40, and gives RIGHT. A negative dead zone would become a huge UINT and
    // swallow every direction, hence the 0.
    control->SetDirectionFromPoint(x - centreX, y - centreY, static_cast<UINT>(deadZone < 0 ? 0 : deadZone));
    control->SetPosition(static_cast<UINT>(x - box.left), static_cast<UINT>(y - box.top), static_cast<UINT>(width),
                         static_cast<UINT>(height));
    return;
  }
  // Outside: pull the pointer back into the box; the move that follows counts.
  const int cx = x < box.left ? box.left : (x > box.right ? box.right : x);
  const int cy = y < box.top ? box.top : (y > box.bottom ? box.bottom : y);
  // From (260, 100) in a box 240 wide the pointer goes to (240, 100). That lies on the edge, which
  // the test above accepts, so it is not pulled back again.
  MovePointer(cx, cy);
}

void CInputMethodMouse::OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM lParam) {
  // GetKeyState sets the top bit of its SHORT while the key is down, so a negative value means
  // that Ctrl is held.
  if (!control || GetKeyState(VK_CONTROL) < 0) return;
  // A press that a button or a dialog takes is not the player's.
  if (CMouseHandler* mouse = MouseOf(control->GetScene()); mouse && mouse->IsStylusTaken()) return;
  // The halves are signed: left of or above the window a coordinate is negative, and without the
  // cast -10 would read as 65526.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (msg) {
    case WM_MOUSEMOVE:
      if (DrivesDirection()) MoveStep(x, y);
      break;
    // The frame window's class asks for double clicks: the second of two
    // quick taps comes as a double click and is a press all the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A tap can come without a move before it. Stepping first makes the button report carry the
      // tapped position.
      if (DrivesDirection()) MoveStep(x, y);
      if (DrivesButtons())
        control->PressButton(msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? INPUT_A : INPUT_B, TRUE);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (DrivesButtons()) control->PressButton(msg == WM_LBUTTONUP ? INPUT_A : INPUT_B, FALSE);
      break;
    default:
      break;
  }
}

TELBOR_DEFINE_ALLOCATOR(CInputMethodMouse)

// ---- CInputMethodJoystick ----

CInputMethodJoystick::CInputMethodJoystick(CInputControl* inputControl, enumJOYSTICKID id)
    : CInputMethod(inputControl), joystickId(id), reserved{} {}

CInputMethodJoystick::~CInputMethodJoystick() = default;

void CInputMethodJoystick::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
enumINPUTMETHOD CInputMethodJoystick::GetMethod() const { return INPUTMETHOD_JOYSTICK; }
void CInputMethodJoystick::OnActive(BOOL) {}

enumJOYSTICKID CInputMethodJoystick::FindFirstAvailable(enumJOYSTICKID first, enumJOYSTICKID) { return first; }

TELBOR_DEFINE_ALLOCATOR(CInputMethodJoystick)
