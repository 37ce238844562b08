// Input controls and their input methods.
//
// An input control is a logical game controller of a scene: a direction pad
// of a chosen kind (up/down, left/right, four-way, eight-way) with up to eight
// buttons, or a pointer position inside a box. The game reads it through the
// scene's OnInput hook, which the control calls with a command, its position
// and its parameter whenever a direction, a button, the position or the
// enabled state changes.
//
// Input methods drive a control: the keys through a key-to-command table
// (CInputMethodKeyboard, the device buttons by default), the stylus relative
// to a box (CInputMethodMouse), or a joystick that this system never has
// (CInputMethodJoystick). Each method's action set says whether it drives the
// direction, the buttons or both; a method listens to its handler exactly
// while that set is not empty and its control is enabled.
//
// A control joins the current scene's list of input controls, which owns it
// and deletes it with the scene; a control deleted directly leaves the list.
// A control owns its methods.
#pragma once

#include <telbor/connector.h>
#include <telbor/ptr_array.h>
#include <telbor/api.h>

#include <windows.h>

class CScene;
class CInputControl;
class CInputMethod;

enum enumINPUTMODE : int {
  INPUTMODE_UPDOWN = 0,
  INPUTMODE_LEFTRIGHT = 1,
  INPUTMODE_4WAY = 2,
  INPUTMODE_8WAY = 3,
  INPUTMODE_POSITION = 4,  // pointer positions; directions as in the eight-way mode
};

enum enumINPUTCOMMAND : UINT {
  INPUT_NONE = 0,
  INPUT_UP = 1,
  INPUT_DOWN = 2,
  INPUT_RIGHT = 4,
  INPUT_LEFT = 8,
  INPUT_UPRIGHT = 5,
  INPUT_DOWNRIGHT = 6,
  INPUT_UPLEFT = 9,
  INPUT_DOWNLEFT = 10,
  INPUT_A = 16,
  INPUT_B = 32,
  INPUT_C = 64,
  INPUT_START = 128,
  INPUT_BUTTON5 = 256,
  INPUT_BUTTON6 = 512,
  INPUT_BUTTON7 = 1024,
  INPUT_BUTTON8 = 2048,
  INPUT_DIRECTIONMASK = 0xF,
  INPUT_BUTTONMASK = 0xFF0,
  // Flags of OnInput's command.
  INPUT_RELEASED = 0x10000000,  // added to a button that was released
  INPUT_POSITION = 0x40000000,  // a new position
  INPUT_ENABLED = 0x80000000,   // the enabled state changed (x: 1 enabled, 0 disabled)
};

enum enumINPUTACTION : UINT {
  INPUTACTION_NONE = 0,
  INPUTACTION_DIRECTION = 1,
  INPUTACTION_BUTTONS = 2,
  INPUTACTION_ALL = 3,
};

enum enumINPUTMETHOD : int {
  INPUTMETHOD_NONE = 0,
  INPUTMETHOD_KEYBOARD = 1,
  INPUTMETHOD_MOUSE = 2,
  INPUTMETHOD_JOYSTICK = 3,
};

enum enumJOYSTICKID : int {
  JOYSTICKID1 = 0,
  JOYSTICKID2 = 1,
};

// The scene's list of input controls: deletes each through its virtual destructor.
class TELBOR_API CInputControlArray : public CQuickObjectPtrArray {
 public:
  CInputControlArray();
  ~CInputControlArray() override;
  void DeleteItem(void* item) override;
};

// A control's methods: deletes each through its virtual destructor.
class TELBOR_API CInputMethodArray : public CQuickObjectPtrArray {
 public:
  CInputMethodArray();
  ~CInputMethodArray() override;
  void DeleteItem(void* item) override;
};

class TELBOR_API CInputControl : public CClientConnector {
 public:
  CInputControl();  // eight-way, no parameter
  // Joins the current scene's list and listens to the title's activate and
  // pause handlers; the box is the scene's display box.
  CInputControl(enumINPUTMODE mode, void* param);
  // Deletes the methods, leaves the handlers and the scene's list.
  ~CInputControl() override;

  // Activation and pause disable and enable the control.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  void SetMode(enumINPUTMODE mode);
  void SetBox(tagRECT& box);
  void SetBox(int left, int top, int right, int bottom);
  BOOL IsValidDirection(enumINPUTCOMMAND direction) const;
  // Ignored unless valid; a change is reported in the direction modes.
  void SetDirection(enumINPUTCOMMAND direction);
  // The direction of the offset (dx, dy) (y downwards); none within deadZone.
  void SetDirectionFromPoint(int dx, int dy, UINT deadZone);
  // A press is reported while enabled, a release always.
  void PressButton(enumINPUTCOMMAND button, BOOL down);
  // Maps (x, y) of a w x h area onto the box; reported in the position mode.
  void SetPosition(UINT x, UINT y, UINT w, UINT h);
  // Releases everything held (the releases are reported).
  void Reset();
  // Counts; on the edges the methods follow, the control is reset and
  // INPUT_ENABLED is reported. Answers the disable counter.
  UINT Enable(BOOL enable);
  void SelectInputMethod(enumINPUTMETHOD kind, enumINPUTACTION actions);
  void EnableInputAction(enumINPUTMETHOD kind, enumINPUTACTION actions);
  CInputMethod* GetInputMethod(enumINPUTMETHOD kind) const;

  void* GetParam() const { return param; }
  enumINPUTMODE GetMode() const { return mode; }
  int GetTableIndex() const { return tableIndex; }
  int GetDisableCount() const { return disableCount; }
  BOOL IsEnabled() const { return disableCount <= 0; }
  UINT GetState() const { return state; }
  enumINPUTCOMMAND GetDirection() const { return static_cast<enumINPUTCOMMAND>(state & INPUT_DIRECTIONMASK); }
  const tagRECT& GetBox() const { return box; }
  POINT GetBoxCentre() const { return POINT{centreX, centreY}; }
  int GetBoxWidth() const { return width; }
  int GetBoxHeight() const { return height; }
  POINT GetPosition() const { return POINT{posX, posY}; }
  CScene* GetScene() const { return scene; }
  const CInputMethodArray& GetMethods() const { return methods; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  friend class CInputMethod;
  void Report(UINT command, int x, int y);

  void* param;
  enumINPUTMODE mode;
  int tableIndex;
  int disableCount;
  UINT state;
  tagRECT box;
  int centreX, centreY;
  int width, height;
  int posX, posY;
  CInputMethodArray methods;
  CScene* scene;  // the scene whose list holds the control
};

class TELBOR_API CInputMethod : public CClientConnector {
 public:
  // Joins the control's method list.
  explicit CInputMethod(CInputControl* control);
  // Leaves the list, then every handler.
  ~CInputMethod() override;

  // ---- virtual operations, in slot order ----
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override = 0;
  virtual enumINPUTMETHOD GetMethod() const = 0;
  virtual void Reset();
  // Starts (TRUE) or stops listening to the method's handler.
  virtual void OnActive(BOOL active) = 0;
  virtual void OnBoxChange(tagRECT& box);

  // A change of the set is stored and, while the control is enabled, turns
  // the method on or off.
  void SelectMethod(enumINPUTACTION actions);
  // The control's enabled edge: a method with actions follows it.
  void OnEnable(BOOL enabled);

  CInputControl* GetControl() const { return control; }
  enumINPUTACTION GetActions() const { return actions; }
  BOOL DrivesDirection() const { return (actions & INPUTACTION_DIRECTION) != 0; }
  BOOL DrivesButtons() const { return (actions & INPUTACTION_BUTTONS) != 0; }

 protected:
  CInputControl* control;
  enumINPUTACTION actions;
};

class TELBOR_API CInputMethodKeyboard : public CInputMethod {
 public:
  // With defaults, the device buttons map exclusively to the four directions
  // and A, B, C and Start.
  CInputMethodKeyboard(CInputControl* control, BOOL defaults);
  ~CInputMethodKeyboard() override;

  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  enumINPUTMETHOD GetMethod() const override;
  void Reset() override;
  void OnActive(BOOL active) override;
  // The lowest key mapped to the command; 0 when none.
  virtual UINT GetKeyCommand(enumINPUTCOMMAND command);
  // Maps key (0 to 255; larger codes change nothing) to a direction valid for
  // the control's mode or one button; exclusive first unmaps (and releases)
  // every key mapped to that command. Answers 0.
  virtual UINT SetKeyCommand(enumINPUTCOMMAND command, UINT key, BOOL exclusive);

  static constexpr UINT kKeys = 256;
  struct KEY {
    UINT command;  // 0: unmapped
    BOOL down;
  };
  const KEY& GetKey(UINT key) const { return keys[key & 0xFF]; }
  UINT GetHeldDirection() const { return held; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  void KeyDown(UINT key);
  void KeyUp(UINT key);
  // The held direction from every mapped key that is down.
  UINT HeldDirection() const;

  UINT held;
  KEY keys[kKeys];
};

class TELBOR_API CInputMethodMouse : public CInputMethod {
 public:
  // box nullptr: the control's box.
  CInputMethodMouse(CInputControl* control, tagRECT* box);
  ~CInputMethodMouse() override;

  // A stylus press (a double click too) moves and presses A, the right
  // button B; releases release them. Ignored while Ctrl is held, and while
  // the mouse handler says a button or a dialog took the press.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  enumINPUTMETHOD GetMethod() const override;
  void OnActive(BOOL active) override;
  // In the position mode the mouse box follows the control's.
  void OnBoxChange(tagRECT& box) override;

  // The dead zone is a third of the half width.
  void SetMouseBox(tagRECT& box);
  void SetMouseBox(int left, int top, int right, int bottom);

  const tagRECT& GetMouseBox() const { return box; }
  POINT GetMouseCentre() const { return POINT{centreX, centreY}; }
  int GetDeadZone() const { return deadZone; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  void MoveStep(int x, int y);
  void MovePointer(int x, int y);

  tagRECT box;
  int width, height;
  int centreX, centreY;
  int deadZone;
  int lastX, lastY;
};

// There is no joystick in this system: the method never listens to anything.
class TELBOR_API CInputMethodJoystick : public CInputMethod {
 public:
  CInputMethodJoystick(CInputControl* control, enumJOYSTICKID id);
  ~CInputMethodJoystick() override;

  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  enumINPUTMETHOD GetMethod() const override;
  void OnActive(BOOL active) override;

  static enumJOYSTICKID FindFirstAvailable(enumJOYSTICKID first, enumJOYSTICKID last);
  enumJOYSTICKID GetJoystickId() const { return joystickId; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  enumJOYSTICKID joystickId;
  UINT reserved[4];
};
