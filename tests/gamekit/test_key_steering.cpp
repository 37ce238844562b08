// Key steering: the left and right keys of a position-mode control, through
// the scene's keyboard handler, as a table of key sequences and what the
// scene's OnInput heard.
#include <gamekit/key_steering.h>

#include <gtest/gtest.h>

#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <vt/headless.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_sandbox.h"

namespace {

struct Heard {
  UINT command;
  int x, y;
  void* param;
};

// A scene that keeps what its controls report and, as a game does, hands
// the commands to the key steering of the control.
class SteeringScene : public CScene {
 public:
  SteeringScene() : CScene(u"SteeringScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
  void OnInput(UINT command, int x, int y, void* param) override {
    heard.push_back({command, x, y, param});
    if (steering) steering->OnControlInput(command, x);
  }
  CKeySteering* steering = nullptr;
  std::vector<Heard> heard;
};

CScene* CreateSteeringScene(LPARAM) { return new SteeringScene; }

class SteeringTitle : public CTitle {
 public:
  SteeringTitle() : CTitle(u"SteeringTest", CreateSteeringScene, 0) {}
};

// One step of a case: a key goes down or up, the control is disabled or
// enabled, or a key is mapped to left.
enum class Do { kDown, kUp, kDisable, kEnable, kMapLeft };
struct Step {
  Do what;
  UINT key;
};

class KeySteeringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-key-steering"));
    title = new SteeringTitle;
    ASSERT_TRUE(title->InitTitle(nullptr, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<SteeringScene*>(static_cast<CScene*>(pScene));
    MakeControl();
  }
  void TearDown() override {
    DropControl();
    if (title) {
      title->ExitTitle();
      delete title;
    }
    sandbox.Close();
  }
  // A player's control of a stylus game (positions; the keys give buttons
  // only) with its key steering.
  void MakeControl() {
    control = new CInputControl(INPUTMODE_POSITION, &param);
    keyboard = new CInputMethodKeyboard(control, TRUE);
    control->EnableInputAction(INPUTMETHOD_KEYBOARD, INPUTACTION_BUTTONS);
    control->SetPosition(30, 40, 240, 320);
    steering = new CKeySteering(control);
    scene->steering = steering;
    scene->heard.clear();
  }
  void DropControl() {
    if (scene) scene->steering = nullptr;
    delete steering;
    steering = nullptr;
    delete control;  // and its methods
    control = nullptr;
    keyboard = nullptr;
  }

  void Key(UINT msg, UINT vk) { scene->GetKeyboardHandler()->OnMessage(msg, vk, 0); }
  void Apply(const Step& s) {
    switch (s.what) {
      case Do::kDown: Key(WM_KEYDOWN, s.key); break;
      case Do::kUp: Key(WM_KEYUP, s.key); break;
      case Do::kDisable: control->Enable(FALSE); break;
      case Do::kEnable: control->Enable(TRUE); break;
      case Do::kMapLeft: keyboard->SetKeyCommand(INPUT_LEFT, s.key, TRUE); break;
    }
  }
  // The steering commands the scene heard (the control's own reports left
  // out).
  std::vector<UINT> Steered() const {
    std::vector<UINT> out;
    for (const Heard& h : scene->heard)
      if (h.command <= INPUT_DIRECTIONMASK) out.push_back(h.command);
    return out;
  }

  vttest::Sandbox sandbox;
  SteeringTitle* title = nullptr;
  SteeringScene* scene = nullptr;
  CInputControl* control = nullptr;
  CInputMethodKeyboard* keyboard = nullptr;
  CKeySteering* steering = nullptr;
  int param = 7;
};

TEST_F(KeySteeringTest, ReportsEachChangeOfTheHeldLeftAndRightKeys) {
  const Do D = Do::kDown, U = Do::kUp;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<UINT> steered;
  };
  const Case cases[] = {
      {"left held and let go", {{D, VK_LEFT}, {U, VK_LEFT}}, {INPUT_LEFT, INPUT_NONE}},
      {"right held and let go", {{D, VK_RIGHT}, {U, VK_RIGHT}}, {INPUT_RIGHT, INPUT_NONE}},
      {"a key's repeats report once", {{D, VK_LEFT}, {D, VK_LEFT}, {D, VK_LEFT}, {U, VK_LEFT}}, {INPUT_LEFT, INPUT_NONE}},
      {"both held change nothing; the one left held then counts",
       {{D, VK_LEFT}, {D, VK_RIGHT}, {U, VK_LEFT}, {U, VK_RIGHT}},
       {INPUT_LEFT, INPUT_RIGHT, INPUT_NONE}},
      {"letting go of the second of both keeps the first",
       {{D, VK_RIGHT}, {D, VK_LEFT}, {U, VK_LEFT}, {U, VK_RIGHT}},
       {INPUT_RIGHT, INPUT_NONE}},
      {"keys that are not left or right steer nothing",
       {{D, VK_UP}, {D, VK_DOWN}, {D, 'Q'}, {U, VK_UP}, {U, VK_DOWN}, {U, 'Q'}},
       {}},
      {"a release without its press steers nothing", {{U, VK_LEFT}}, {}},
      {"a press while disabled does not count, nor its release",
       {{Do::kDisable, 0}, {D, VK_LEFT}, {Do::kEnable, 0}, {U, VK_LEFT}},
       {}},
      {"the disable edge lets go and reports none; the late release changes nothing",
       {{D, VK_LEFT}, {Do::kDisable, 0}, {U, VK_LEFT}, {Do::kEnable, 0}, {D, VK_RIGHT}, {U, VK_RIGHT}},
       {INPUT_LEFT, INPUT_NONE, INPUT_RIGHT, INPUT_NONE}},
      {"a disable edge with nothing held reports nothing", {{Do::kDisable, 0}, {Do::kEnable, 0}}, {}},
      {"a remapped key steers in place of the old one",
       {{Do::kMapLeft, 'A'}, {D, VK_LEFT}, {U, VK_LEFT}, {D, 'A'}, {U, 'A'}},
       {INPUT_LEFT, INPUT_NONE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropControl();
    MakeControl();
    for (const Step& s : c.steps) Apply(s);
    EXPECT_EQ(Steered(), c.steered);
    EXPECT_EQ(steering->GetDirection(), c.steered.empty() ? UINT(INPUT_NONE) : c.steered.back());
  }
}

TEST_F(KeySteeringTest, ReportsAtTheControlsPositionWithItsParameterAndLeavesButtonsToTheControl) {
  const POINT at = control->GetPosition();
  const UINT a = keyboard->GetKeyCommand(INPUT_A);  // the control's own
  ASSERT_NE(a, 0u);
  Key(WM_KEYDOWN, VK_RIGHT);
  Key(WM_KEYDOWN, a);
  Key(WM_KEYUP, a);
  Key(WM_KEYUP, VK_RIGHT);
  ASSERT_EQ(scene->heard.size(), 4u);
  const UINT commands[4] = {INPUT_RIGHT, INPUT_A, INPUT_A | INPUT_RELEASED, INPUT_NONE};
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene->heard[i].command, commands[i]);
    EXPECT_EQ(scene->heard[i].x, at.x);
    EXPECT_EQ(scene->heard[i].y, at.y);
    EXPECT_EQ(scene->heard[i].param, &param);
  }
  // The control itself still keeps a key's direction to itself.
  EXPECT_EQ(control->GetDirection(), INPUT_NONE);
}

}  // namespace
