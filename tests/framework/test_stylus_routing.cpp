// Who a stylus press belongs to, through the frame window's own routing: a
// press that a button, a dialog or anything inside a dialog takes reaches no
// player's input (nor do its moves and its release), a press on any other
// element or on no element reaches both; and the second of two quick taps,
// which the frame window's class turns into a double click, is a press too.
#include "widgets_fixture.h"

#include <telbor/input_control.h>

namespace widgets_d {
namespace {

constexpr UINT kReleasedA = INPUT_A | INPUT_RELEASED;

class PlainDialog : public CEDialog {
 public:
  PlainDialog(CElement* parent, UINT resid, int x, int y, UINT flags)
      : CEDialog(parent, resid, x, y, DIALOG_LEVEL, 100, flags, 0, reinterpret_cast<CCursor*>(CURSOR_STD_ARROW)) {}
  BOOL OnInitDialog() override { return TRUE; }
};

class StylusRouting : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A player's control over the whole scene, driven by the stylus buttons.
    control = scene->CreateInputControl(INPUTMODE_8WAY, NULL);
    ASSERT_NE(control, nullptr);
    new CInputMethodMouse(control, NULL);
    control->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_BUTTONS);
    button = static_cast<CEButton*>(CElement::Create(new CEButton(Root(), art.groups[3], kButtonAt.x, kButtonAt.y,
                                                                  50, kButtonId, 0, BUTTONSTYLE_PUSH)));
    ASSERT_NE(button, nullptr);
    // A game piece: a view element that is picked but is no button.
    piece = static_cast<CEDrawSprite*>(CElement::Create(
        new CEDrawSprite(Root(), art.plain, kPieceAt.x, kPieceAt.y, 50, 0, EF_PICKABLE | EF_PICKBOUNDS)));
    ASSERT_NE(piece, nullptr);
    Run();
    scene->inputs.clear();
    scene->commands.clear();
  }

  // The stylus at scene points, through the platform's pointer and the
  // frame window, the scene served after each event.
  void Down(POINT at) {
    const POINT p = ScreenPoint(at.x, at.y);
    vt::headless::PointerDown(p.x, p.y);
    Run();
  }
  void Move(POINT at) {
    const POINT p = ScreenPoint(at.x, at.y);
    vt::headless::PointerMove(p.x, p.y);
    Run();
  }
  void Up(POINT at) {
    const POINT p = ScreenPoint(at.x, at.y);
    vt::headless::PointerUp(p.x, p.y);
    Run();
  }
  // Long enough for the next press to be a press of its own.
  void Wait() { vt::headless::Advance(1000); }
  int Clicks(int id) const {
    int n = 0;
    for (const Command& c : scene->commands) n += static_cast<int>(c.id) == id;
    return n;
  }

  static constexpr int kButtonId = 7;
  // The centres of the 10 x 10 pictures, and a point that no element covers.
  static constexpr POINT kButtonAt = {-80, 100}, kPieceAt = {60, 100}, kEmptyAt = {0, -100};
  static POINT Inside(POINT at) { return POINT{at.x + 2, at.y - 3}; }

  CInputControl* control = NULL;
  CEButton* button = NULL;
  CEDrawSprite* piece = NULL;
};

TEST_F(StylusRouting, APressTakenByAButtonReachesNoPlayerAndOneOnAPieceOrNothingDoes) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, POINT>> strokes;  // 'd'own, 'm'ove, 'u'p, 'w'ait
    std::vector<UINT> inputs;
    int clicks;
  };
  const POINT onButton = Inside(kButtonAt), onPiece = Inside(kPieceAt);
  const Case cases[] = {
      {"a tap on the button", {{'d', onButton}, {'u', onButton}}, {}, 1},
      {"a tap on a game piece", {{'d', onPiece}, {'u', onPiece}}, {INPUT_A, kReleasedA}, 0},
      {"a tap on no element", {{'d', kEmptyAt}, {'u', kEmptyAt}}, {INPUT_A, kReleasedA}, 0},
      // The press decides: dragged off the button, it stays the button's.
      {"pressed on the button, released beside it",
       {{'d', onButton}, {'m', kEmptyAt}, {'u', kEmptyAt}},
       {},
       0},
      {"pressed beside the button, released on it",
       {{'d', kEmptyAt}, {'m', onButton}, {'u', onButton}},
       {INPUT_A, kReleasedA},
       0},
      // The second press comes as a double click: the button takes it too.
      {"a double tap on the button", {{'d', onButton}, {'u', onButton}, {'d', onButton}, {'u', onButton}}, {}, 2},
      {"a double tap on no element",
       {{'d', kEmptyAt}, {'u', kEmptyAt}, {'d', kEmptyAt}, {'u', kEmptyAt}},
       {INPUT_A, kReleasedA, INPUT_A, kReleasedA},
       0},
      {"a tap on the piece, then one on the button",
       {{'d', onPiece}, {'u', onPiece}, {'w', {}}, {'d', onButton}, {'u', onButton}},
       {INPUT_A, kReleasedA},
       1},
  };
  for (const Case& c : cases) {
    scene->inputs.clear();
    scene->commands.clear();
    for (const auto& [kind, at] : c.strokes) {
      switch (kind) {
        case 'd': Down(at); break;
        case 'm': Move(at); break;
        case 'u': Up(at); break;
        default: Wait(); break;
      }
    }
    EXPECT_EQ(scene->inputs, c.inputs) << c.what;
    EXPECT_EQ(Clicks(kButtonId), c.clicks) << c.what;
    EXPECT_FALSE(scene->GetMouseHandler()->IsStylusTaken()) << c.what << ": the release ends the press";
    Wait();
  }
}

TEST_F(StylusRouting, AnOpenDialogTakesThePressesOnItAndOnWhatLiesInsideIt) {
  // A dialog that keeps the players' input enabled (its 60 x 40 picture over
  // (-30, -60) - (30, -20)), with a button of its own.
  CEDialog* dialog = static_cast<CEDialog*>(CElement::Create(
      new PlainDialog(Root(), art.dialog, 0, -40, UINT(DF_KEEPINPUT) | EF_PICKABLE | EF_PICKBOUNDS)));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(control->IsEnabled());
  CEButton* inner = static_cast<CEButton*>(
      CElement::Create(new CEButton(dialog, art.groups[3], 15, -35, DIALOG_LEVEL + 1, 21, 0, BUTTONSTYLE_PUSH)));
  ASSERT_NE(inner, nullptr);
  Run();
  struct Case {
    const char* what;
    POINT at;
    std::vector<UINT> inputs;
  };
  const Case cases[] = {
      {"the dialog's own picture", {-15, -50}, {}},
      {"a button inside the dialog", {15, -35}, {}},
      // Outside the dialog the scene is disabled: nothing takes the press,
      // and the dialog kept the players' input.
      {"beside the dialog", kEmptyAt, {INPUT_A, kReleasedA}},
      {"a piece behind the dialog (disabled)", Inside(kPieceAt), {INPUT_A, kReleasedA}},
  };
  for (const Case& c : cases) {
    scene->inputs.clear();
    Down(c.at);
    Up(c.at);
    EXPECT_EQ(scene->inputs, c.inputs) << c.what;
    Wait();
  }
  ASSERT_TRUE(scene->IsElement(dialog));
  dialog->EndDialog(0, FALSE);
  Run();
  // Closed, the dialog takes nothing any more.
  scene->inputs.clear();
  Down(POINT{-15, -50});
  Up(POINT{-15, -50});
  EXPECT_EQ(scene->inputs, (std::vector<UINT>{INPUT_A, kReleasedA}));
}

TEST_F(StylusRouting, APauseInTheMiddleOfATakenPressGivesTheNextMovesBack) {
  // The press on the button is taken; the title pauses before its release,
  // and the release only resumes (it reaches nobody).
  Down(Inside(kButtonAt));
  EXPECT_TRUE(scene->GetMouseHandler()->IsStylusTaken());
  title->GetPauseHandler()->Pause(TRUE);
  EXPECT_FALSE(scene->GetMouseHandler()->IsStylusTaken());
  Up(Inside(kButtonAt));
  EXPECT_FALSE(CPauseHandler::IsPaused());
  EXPECT_EQ(Clicks(kButtonId), 0);
  scene->inputs.clear();
  Wait();
  Down(kEmptyAt);
  Up(kEmptyAt);
  EXPECT_EQ(scene->inputs, (std::vector<UINT>{INPUT_A, kReleasedA}));
}

}  // namespace
}  // namespace widgets_d
