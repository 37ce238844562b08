// The yes-or-no questions: the answer takes effect when its picture has
// shown for 500 ms; yes ends the game (or confirms the game's question) with
// every dialog around, no ends only the question.
#include "dialog_fixture.h"

#include <gamekit/confirm_dialog.h>
#include <gamekit/options_dialog.h>

using namespace dlgtest;

namespace {

constexpr UINT kAnswer = 0x0B85000A;

class ConfirmDialogTest : public DialogTest {
 protected:
  void TapYes(CConfirmDialog* d) {
    const RECT b = *d->GetBounds();
    TapAt(b.left + (b.right - b.left) / 4, (b.top + b.bottom) / 2);
  }
  void TapNo(CConfirmDialog* d) {
    const RECT b = *d->GetBounds();
    TapAt(b.right - (b.right - b.left) / 4, (b.top + b.bottom) / 2);
  }
};

TEST_F(ConfirmDialogTest, YesTakesEffectFiveHundredMillisecondsAfterTheTap) {
  StartDialogs();
  auto* d = static_cast<CEndGameDialog*>(CElement::Create(new CEndGameDialog(Root(), 0)));
  ASSERT_NE(d, nullptr);
  Run(30);
  EXPECT_FALSE(d->GetYesSprite()->IsVisible());
  TapYes(d);  // the tap itself takes 30 ms
  EXPECT_EQ(Played(kAnswer), 1);
  EXPECT_TRUE(d->GetYesSprite()->IsVisible());
  Run(420);
  ASSERT_TRUE(Alive(d));
  EXPECT_TRUE(commands.empty());
  Run(100);
  EXPECT_FALSE(Alive(d));
  EXPECT_EQ(commands, std::vector<UINT>{GC_END_GAME});
}

TEST_F(ConfirmDialogTest, NoEndsOnlyTheQuestion) {
  StartDialogs();
  auto* outer = static_cast<OuterDialog*>(CElement::Create(new OuterDialog(Root())));
  ASSERT_NE(outer, nullptr);
  auto* d = static_cast<CEndGameDialog*>(CElement::Create(new CEndGameDialog(outer, 0)));
  ASSERT_NE(d, nullptr);
  Run(30);
  TapNo(d);
  EXPECT_TRUE(d->GetNoSprite()->IsVisible());
  Run(600);
  EXPECT_FALSE(Alive(d));
  EXPECT_TRUE(Alive(outer));
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(Played(kAnswer), 1);
}

// The answer of the game's own question and the end of the game, each asked
// from inside another dialog: the outer one goes too and reports nothing.
TEST_F(ConfirmDialogTest, YesFromInsideAnotherDialogPostsOnlyItsCommand) {
  struct Case {
    bool game;
    UINT command;
  };
  for (const Case c : {Case{false, GC_END_GAME}, Case{true, GC_GAME_CONFIRMED}}) {
    SCOPED_TRACE(c.command);
    StartDialogs();
    auto* outer = static_cast<OuterDialog*>(CElement::Create(new OuterDialog(Root())));
    ASSERT_NE(outer, nullptr);
    CConfirmDialog* d = c.game ? static_cast<CConfirmDialog*>(new CGameConfirmDialog(outer, 0))
                               : static_cast<CConfirmDialog*>(new CEndGameDialog(outer, 0));
    ASSERT_NE(CElement::Create(d), nullptr);
    Run(30);
    TapYes(d);
    Run(600);
    EXPECT_FALSE(Alive(d));
    EXPECT_FALSE(Alive(outer));
    EXPECT_EQ(commands, std::vector<UINT>{c.command});
    TearDown();
    SetUp();
  }
}

// Ending the game from the pause menu: only the question's answer reaches
// the scene, not the menu's resume.
TEST_F(ConfirmDialogTest, YesFromThePauseMenuPostsEndGameAndNothingElse) {
  StartDialogs();
  auto* menu = static_cast<COptionsDialog*>(CElement::Create(new COptionsDialog(Root(), DLG_OPTIONS_PAUSE, 0)));
  ASSERT_NE(menu, nullptr);
  auto* d = static_cast<CEndGameDialog*>(CElement::Create(new CEndGameDialog(menu, 0)));
  ASSERT_NE(d, nullptr);
  Run(30);
  TapYes(d);
  Run(600);
  EXPECT_FALSE(Alive(d));
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(commands, std::vector<UINT>{GC_END_GAME});
}

TEST_F(ConfirmDialogTest, Screenshot) {
  StartDialogs();
  ASSERT_NE(CElement::Create(new CEndGameDialog(Root(), 0)), nullptr);
  Shot("dialog_confirm");
}

}  // namespace
