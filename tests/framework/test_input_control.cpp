// Input controls: directions from a point for the four direction tables,
// keyboard diagonals and remaps, the mouse box with its clamp and pointer
// warp, position mapping, the A and B buttons, and the enable edges that
// report releases. Keys and the stylus come through the scene's handlers.

#include "elements_fixture.h"

namespace elements_c {
namespace {

class Inputs : public ElementTest {
 protected:
  CInputControl* Control(enumINPUTMODE mode) {
    CInputControl* c = new CInputControl(mode, &param);
    scene->inputs.clear();
    return c;
  }
  void Key(UINT msg, UINT vk) { scene->GetKeyboardHandler()->OnMessage(msg, vk, 0); }
  void Down(UINT vk) { Key(WM_KEYDOWN, vk); }
  void Up(UINT vk) { Key(WM_KEYUP, vk); }
  // The stylus at scene point (x, y), through the platform's own pointer.
  POINT Screen(int x, int y) {
    POINT p = {x, y};
    scene->MapSceneToWindowPoints(&p, 1);
    ClientToScreen(scene->GetWindow(), &p);
    return p;
  }
  void Move(int x, int y) {
    const POINT p = Screen(x, y);
    vt::headless::PointerMove(p.x, p.y);
    Pump();
  }
  void Mouse(UINT msg, int x, int y) { scene->GetMouseHandler()->OnMessage(msg, 0, MAKELPARAM(x, y)); }
  std::vector<UINT> Commands() const {
    std::vector<UINT> out;
    for (const Input& i : scene->inputs) out.push_back(i.command);
    return out;
  }
  int param = 0;
};

TEST_F(Inputs, DirectionFromAPointForEachTable) {
  struct Case {
    enumINPUTMODE mode;
    int dx, dy;
    UINT deadZone;
    UINT direction;
  };
  const Case cases[] = {
      {INPUTMODE_4WAY, 10, -3, 20, 0},
      {INPUTMODE_4WAY, 30, -3, 20, INPUT_RIGHT},
      {INPUTMODE_4WAY, 30, -40, 20, INPUT_UP},
      {INPUTMODE_4WAY, -30, 10, 0, INPUT_LEFT},
      {INPUTMODE_4WAY, -29, 30, 0, INPUT_DOWN},
      {INPUTMODE_UPDOWN, 30, -1, 0, INPUT_UP},
      {INPUTMODE_UPDOWN, -30, 5, 0, INPUT_DOWN},
      {INPUTMODE_LEFTRIGHT, 30, 25, 0, INPUT_RIGHT},
      {INPUTMODE_LEFTRIGHT, -30, -25, 0, INPUT_LEFT},
      {INPUTMODE_8WAY, 100, -40, 0, INPUT_RIGHT},  // 21.8 degrees
      {INPUTMODE_8WAY, 100, -43, 0, INPUT_UPRIGHT},
      {INPUTMODE_8WAY, 0, -30, 0, INPUT_UP},
      {INPUTMODE_8WAY, -30, -30, 0, INPUT_UPLEFT},
      {INPUTMODE_8WAY, -30, 30, 0, INPUT_DOWNLEFT},
      {INPUTMODE_8WAY, 30, 30, 0, INPUT_DOWNRIGHT},
      {INPUTMODE_8WAY, 3, 4, 5, 0},  // a distance of 5 is inside a dead zone of 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.dx << "," << c.dy);
    CInputControl* control = Control(c.mode);
    control->SetDirectionFromPoint(c.dx, c.dy, c.deadZone);
    EXPECT_EQ(UINT(control->GetDirection()), c.direction);
    if (c.direction) {
      EXPECT_EQ(Commands(), std::vector<UINT>{c.direction});
    }
    delete control;
  }
}

TEST_F(Inputs, KeysHeldTogetherGiveDiagonalsWhereTheyAreValid) {
  CInputControl* control = Control(INPUTMODE_8WAY);
  CInputMethodKeyboard* keys = new CInputMethodKeyboard(control, TRUE);
  control->SelectInputMethod(INPUTMETHOD_KEYBOARD, INPUTACTION_ALL);
  Down(vkDefaultKeys[0]);
  Down(vkDefaultKeys[1]);
  Down(vkDefaultKeys[1]);  // a repeat changes nothing
  Up(vkDefaultKeys[1]);
  Down(vkDefaultKeys[2]);   // up + down is no direction: up stays
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_UP, INPUT_UPRIGHT, INPUT_UP}));
  Up(vkDefaultKeys[2]);
  Up(vkDefaultKeys[0]);
  EXPECT_EQ(control->GetDirection(), INPUT_NONE);

  // Releasing one of two keys for the same direction keeps the direction.
  keys->SetKeyCommand(INPUT_UP, 'W', FALSE);
  scene->inputs.clear();
  Down(vkDefaultKeys[0]);
  Down('W');
  Up(vkDefaultKeys[0]);
  EXPECT_EQ(control->GetDirection(), INPUT_UP);
  Up('W');
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_UP, 0}));

  // A four-way control ignores the diagonal.
  CInputControl* four = Control(INPUTMODE_4WAY);
  new CInputMethodKeyboard(four, TRUE);
  four->SelectInputMethod(INPUTMETHOD_KEYBOARD, INPUTACTION_DIRECTION);
  Down(vkDefaultKeys[0]);
  Down(vkDefaultKeys[1]);
  EXPECT_EQ(four->GetDirection(), INPUT_UP);
  delete four;
  delete control;
}

TEST_F(Inputs, KeyMapsAcceptValidCommandsAndExclusiveRemapsReleaseTheOldKey) {
  CInputControl* control = Control(INPUTMODE_4WAY);
  CInputMethodKeyboard* keys = new CInputMethodKeyboard(control, TRUE);
  control->SelectInputMethod(INPUTMETHOD_KEYBOARD, INPUTACTION_ALL);
  const UINT keyA = vkDefaultKeys[4];
  EXPECT_EQ(keys->GetKeyCommand(INPUT_A), keyA);
  EXPECT_EQ(keys->GetKeyCommand(INPUT_UP), vkDefaultKeys[0]);

  Down(keyA);
  keys->SetKeyCommand(INPUT_A, 'X', TRUE);  // the held key is let go
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_A, INPUT_A | INPUT_RELEASED}));
  EXPECT_EQ(keys->GetKey(keyA).command, 0u);
  EXPECT_EQ(keys->GetKeyCommand(INPUT_A), UINT('X'));
  keys->SetKeyCommand(INPUT_A, 'D', FALSE);
  EXPECT_EQ(keys->GetKeyCommand(INPUT_A), UINT('D'));  // the lowest of both
  EXPECT_EQ(keys->GetKey('X').command, UINT(INPUT_A));

  // Neither two buttons at once nor a direction the mode lacks; any single button.
  keys->SetKeyCommand(static_cast<enumINPUTCOMMAND>(48), 'Q', FALSE);
  keys->SetKeyCommand(static_cast<enumINPUTCOMMAND>(3), 'Q', FALSE);
  keys->SetKeyCommand(INPUT_UPRIGHT, 'Q', FALSE);
  EXPECT_EQ(keys->GetKey('Q').command, 0u);
  keys->SetKeyCommand(INPUT_BUTTON8, 'Q', FALSE);
  EXPECT_EQ(keys->GetKey('Q').command, UINT(INPUT_BUTTON8));

  // Codes above 255 name no key: nothing is mapped and nothing reacts.
  keys->SetKeyCommand(INPUT_B, 0x151, TRUE);
  EXPECT_EQ(keys->GetKey(0x51).command, UINT(INPUT_BUTTON8));
  EXPECT_NE(keys->GetKeyCommand(INPUT_B), 0u);
  scene->inputs.clear();
  Down(0x151);
  Down(0x10000 | 'X');
  EXPECT_TRUE(scene->inputs.empty());

  // An up/down control leaves the left and right keys unmapped.
  CInputControl* upDown = Control(INPUTMODE_UPDOWN);
  CInputMethodKeyboard* upDownKeys = new CInputMethodKeyboard(upDown, TRUE);
  EXPECT_EQ(upDownKeys->GetKeyCommand(INPUT_LEFT), 0u);
  EXPECT_EQ(upDownKeys->GetKeyCommand(INPUT_RIGHT), 0u);
  EXPECT_EQ(upDownKeys->GetKeyCommand(INPUT_DOWN), vkDefaultKeys[2]);
  delete upDown;
  delete control;
}

TEST_F(Inputs, TheMouseBoxClampsAndWarpsThePointer) {
  CInputControl* control = Control(INPUTMODE_4WAY);
  RECT box = {-50, -50, 50, 50};
  CInputMethodMouse* mouse = new CInputMethodMouse(control, &box);
  EXPECT_EQ(mouse->GetDeadZone(), 16);
  // Turning it on puts the pointer at the box's centre.
  Move(30, 30);
  control->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_DIRECTION);
  Pump();
  POINT p;
  GetCursorPos(&p);
  const POINT centre = Screen(0, 0);
  EXPECT_EQ(p.x, centre.x);
  EXPECT_EQ(p.y, centre.y);

  scene->inputs.clear();
  Move(10, -3);  // inside the dead zone
  EXPECT_EQ(control->GetDirection(), INPUT_NONE);
  Move(30, -3);
  EXPECT_EQ(control->GetDirection(), INPUT_RIGHT);
  Move(30, -40);
  EXPECT_EQ(control->GetDirection(), INPUT_UP);
  // Outside: pulled back to the nearest point of the box, which then counts.
  Move(-110, 10);
  GetCursorPos(&p);
  const POINT edge = Screen(-50, 10);
  EXPECT_EQ(p.x, edge.x);
  EXPECT_EQ(p.y, edge.y);
  EXPECT_EQ(control->GetDirection(), INPUT_LEFT);
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_RIGHT, INPUT_UP, INPUT_LEFT}));

  // Ctrl held: the stylus is left alone.
  vt::headless::KeyDown(VK_CONTROL);
  Pump();
  Move(0, 40);
  EXPECT_EQ(control->GetDirection(), INPUT_LEFT);
  vt::headless::KeyUp(VK_CONTROL);
  Pump();
  delete control;
}

TEST_F(Inputs, PositionModeMapsThePointerOntoTheBox) {
  CInputControl* control = Control(INPUTMODE_POSITION);
  control->SetBox(-100, -80, 100, 80);
  new CInputMethodMouse(control, NULL);
  control->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_ALL);
  CInputMethodMouse* mouse = static_cast<CInputMethodMouse*>(control->GetInputMethod(INPUTMETHOD_MOUSE));
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->GetMouseBox().left, -100);
  EXPECT_EQ(control->GetInputMethod(INPUTMETHOD_JOYSTICK), nullptr);
  Move(30, -20);
  Move(-115, 100);  // pulled back to the corner
  ASSERT_GE(scene->inputs.size(), 2u);
  EXPECT_EQ(scene->inputs[0], (Input{INPUT_POSITION, 30, -20, &param}));
  EXPECT_EQ(scene->inputs.back(), (Input{INPUT_POSITION, -100, 80, &param}));
  // Directions are kept without a report.
  EXPECT_EQ(control->GetDirection(), INPUT_DOWNLEFT);

  // The mapping itself, and an empty box or area that maps to its corner.
  control->SetPosition(50, 25, 100, 100);
  EXPECT_EQ(control->GetPosition().x, 0);
  EXPECT_EQ(control->GetPosition().y, -40);
  control->SetBox(10, 20, 10, 20);
  control->SetPosition(5, 5, 0, 0);
  EXPECT_EQ(control->GetPosition().x, 10);
  EXPECT_EQ(control->GetPosition().y, 20);
  Mouse(WM_MOUSEMOVE, 10, 20);
  Mouse(WM_MOUSEMOVE, 11, 20);
  delete control;
}

TEST_F(Inputs, TheStylusButtonsAreAAndB) {
  CInputControl* control = Control(INPUTMODE_8WAY);
  new CInputMethodMouse(control, NULL);
  new CInputMethodKeyboard(control, TRUE);
  control->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_BUTTONS);
  EXPECT_EQ(control->GetInputMethod(INPUTMETHOD_KEYBOARD)->GetActions(), INPUTACTION_NONE);
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_RBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
  Mouse(WM_RBUTTONUP, 5, 5);
  Down(vkDefaultKeys[4]);  // the keyboard is not selected
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_A, INPUT_B, INPUT_A | INPUT_RELEASED, INPUT_B | INPUT_RELEASED}));
  EXPECT_EQ(control->GetDirection(), INPUT_NONE);  // buttons only
  delete control;
}

// The frame window's class asks for double clicks, so the second of two
// quick taps comes as WM_LBUTTONDBLCLK (and a right one as WM_RBUTTONDBLCLK):
// each is a press of its button, and moves the control as a press does.
TEST_F(Inputs, ADoubleClickIsAPressOfItsButton) {
  CInputControl* control = Control(INPUTMODE_POSITION);
  new CInputMethodMouse(control, NULL);
  control->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_ALL);
  scene->inputs.clear();
  const UINT strokes[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                          WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP};
  int x = 10;
  for (UINT msg : strokes) Mouse(msg, x += 3, 20);
  std::vector<UINT> buttons;
  for (UINT c : Commands())
    if (!(c & INPUT_POSITION)) buttons.push_back(c);
  EXPECT_EQ(buttons, (std::vector<UINT>{INPUT_A, INPUT_A | INPUT_RELEASED, INPUT_A, INPUT_A | INPUT_RELEASED, INPUT_B,
                                        INPUT_B | INPUT_RELEASED, INPUT_B, INPUT_B | INPUT_RELEASED}));
  // The last double click moved the position to its own point.
  EXPECT_EQ(control->GetPosition().x, 10 + 3 * 7);
  delete control;
}

TEST_F(Inputs, EnableEdgesReportTheReleases) {
  CInputControl* control = Control(INPUTMODE_4WAY);
  new CInputMethodKeyboard(control, TRUE);
  control->SelectInputMethod(INPUTMETHOD_KEYBOARD, INPUTACTION_ALL);
  Down(vkDefaultKeys[0]);
  Down(vkDefaultKeys[4]);
  scene->inputs.clear();
  EXPECT_EQ(control->Enable(FALSE), 1u);
  EXPECT_EQ(scene->inputs,
            (std::vector<Input>{{0, 0, 0, &param}, {INPUT_A | INPUT_RELEASED, 0, 0, &param}, {INPUT_ENABLED, 0, 0, &param}}));
  EXPECT_EQ(control->Enable(FALSE), 2u);  // no edge

  // A press while disabled is not reported, its release is.
  scene->inputs.clear();
  control->PressButton(INPUT_B, TRUE);
  Down(vkDefaultKeys[2]);  // the keyboard is off
  EXPECT_TRUE(scene->inputs.empty());
  control->Enable(TRUE);
  control->Enable(TRUE);
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_B | INPUT_RELEASED, INPUT_ENABLED}));
  EXPECT_EQ(scene->inputs.back().x, 1);

  // The title's pause disables, the resume enables.
  scene->inputs.clear();
  title->GetPauseHandler()->Pause(TRUE);
  EXPECT_EQ(control->GetDisableCount(), 1);
  title->GetPauseHandler()->Pause(FALSE);
  EXPECT_EQ(control->GetDisableCount(), 0);
  EXPECT_EQ(Commands(), (std::vector<UINT>{INPUT_ENABLED, INPUT_ENABLED}));
  Down(vkDefaultKeys[3]);
  EXPECT_EQ(control->GetDirection(), INPUT_LEFT);

  // Losing the activation disables it twice over (itself and through the
  // pause it brings); regaining it enables it again.
  title->GetActivateHandler()->OnMessage(WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(control->GetDisableCount(), 2);
  EXPECT_EQ(control->GetDirection(), INPUT_NONE);
  title->GetActivateHandler()->OnMessage(WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(control->GetDisableCount(), 0);
  delete control;
}

TEST_F(Inputs, AControlDeletedDirectlyLeavesTheScenesList) {
  CInputControl* kept = Control(INPUTMODE_8WAY);
  CInputControl* gone = Control(INPUTMODE_4WAY);
  new CInputMethodKeyboard(gone, TRUE);
  new CInputMethodJoystick(gone, JOYSTICKID1);
  EXPECT_EQ(CInputMethodJoystick::FindFirstAvailable(JOYSTICKID2, JOYSTICKID2), JOYSTICKID2);
  EXPECT_EQ(scene->GetInputControls().GetCount(), 2u);
  delete gone;
  EXPECT_EQ(scene->GetInputControls().GetCount(), 1u);
  EXPECT_EQ(scene->GetInputControls().GetAt(0), kept);
  // The scene deletes the one that is left.
}

}  // namespace
}  // namespace elements_c
