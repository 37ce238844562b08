// The high-score table: its five rows as the registry holds them, the reset
// behind its question, and who hears of the table closing.
#include "dialog_fixture.h"

#include <gamekit/confirm_dialog.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/options_dialog.h>
#include <telbor/button.h>
#include <telbor/data_store.h>

#include <cstring>

using namespace dlgtest;

namespace {

// The tests fill the shared score table first, open the dialog under a chosen parent, tap its
// buttons by id, and then check which dialogs are still alive and which commands arrived. The
// parent matters: closing posts a command when it is the scene's root, and none when it is another
// dialog.
class HighScoreDialogTest : public DialogTest {
 protected:
  CHighScoreDialog* Open(CElement* parent) {
    auto* d = static_cast<CHighScoreDialog*>(CElement::Create(new CHighScoreDialog(parent, 0)));
    Run(30);
    return d;
  }
  // Looks at direct children only and returns the first whose dynamic type matches, or null.
  template <class T>
  static T* ChildOf(CElement* e) {
    for (CTreeNode* c = e->GetFirstChild(); c; c = c->GetNext())
      if (T* t = dynamic_cast<T*>(static_cast<CElement*>(c))) return t;
    return nullptr;
  }
  // The dialog has more than one button, so the type alone is not enough and the id decides.
  CEButton* Button(CHighScoreDialog* d, int id) {
    for (CTreeNode* c = d->GetFirstChild(); c; c = c->GetNext()) {
      auto* b = dynamic_cast<CEButton*>(static_cast<CElement*>(c));
      if (b && b->GetID() == id) return b;
    }
    return nullptr;
  }
  // Insert moves lower places down, so callers fill the ranks from 1 upwards to keep earlier rows
  // where they are.
  void Put(int rank, const char* name, int score) {
    HIGHSCOREENTRY e = {};
    for (int i = 0; name[i] && i < 19; ++i) e.name[i] = WCHAR(name[i]);
    e.score = score;
    e.level = rank;
    Table()->Insert(&e, rank);
  }
};

TEST_F(HighScoreDialogTest, FromTheSceneItPostsScoresClosedFromAnotherDialogNothing) {
  StartDialogs();
  auto* outer = static_cast<OuterDialog*>(CElement::Create(new OuterDialog(Root())));
  ASSERT_NE(outer, nullptr);
  CHighScoreDialog* d = Open(outer);
  ASSERT_NE(d, nullptr);
  TapOn(Button(d, CHighScoreDialog::ID_OK));
  EXPECT_FALSE(Alive(d));
  EXPECT_TRUE(Alive(outer));
  EXPECT_TRUE(commands.empty());
  // The outer dialog is closed and both logs are emptied, so the second half counts only its own
  // command and its single click.
  outer->EndDialog(1, FALSE);
  Run(30);
  commands.clear();
  audio.clear();

  d = Open(Root());
  ASSERT_NE(d, nullptr);
  TapOn(Button(d, CHighScoreDialog::ID_OK));
  EXPECT_FALSE(Alive(d));
  EXPECT_EQ(commands, std::vector<UINT>{GC_SCORES_CLOSED});
  EXPECT_EQ(Played(kClick), 1);
}

TEST_F(HighScoreDialogTest, FromThePauseMenuItPostsNothingAndTheMenuStays) {
  StartDialogs();
  auto* menu = static_cast<COptionsDialog*>(CElement::Create(new COptionsDialog(Root(), DLG_OPTIONS_PAUSE, 0)));
  ASSERT_NE(menu, nullptr);
  CHighScoreDialog* d = Open(menu);
  ASSERT_NE(d, nullptr);
  TapOn(Button(d, CHighScoreDialog::ID_OK));
  EXPECT_FALSE(Alive(d));
  EXPECT_TRUE(Alive(menu));
  EXPECT_TRUE(commands.empty());
}

TEST_F(HighScoreDialogTest, RowsMatchTheRegistryBlob) {
  StartDialogs();
  // Three entries written field by field as the registry keeps them.
  const char* names[3] = {"ALICE", "BOB", "<i>C&D"};
  const int scores[3] = {9000, 700, 55};
  // The blob starts as zeros, so rows 3 and 4 stay empty entries.
  unsigned char blob[5 * 52] = {};
  for (int r = 0; r < 3; ++r) {
    unsigned char* p = blob + r * 52;
    // Names are 16-bit units with the low byte first. Only the even bytes are written and the high
    // bytes stay zero.
    for (int i = 0; names[r][i]; ++i) p[2 * i] = static_cast<unsigned char>(names[r][i]);
    // The score goes in low byte first: 9000 is 0x2328 and becomes 28 23 00 00.
    for (int b = 0; b < 4; ++b) p[40 + b] = static_cast<unsigned char>(scores[r] >> (8 * b));
  }
  pScene->GetSystemDataStore()->SetData(u"HighScore", blob, sizeof(blob));
  // The bytes went straight to the store, so the table must load them again before the dialog
  // shows its rows.
  Table()->Load();
  CHighScoreDialog* d = Open(Root());
  ASSERT_NE(d, nullptr);
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(TextOf(d->GetRankText(r)), U16((std::to_string(r + 1) + ".").c_str()));
    // The third name contains markup characters, which must come back as typed. Rows without an
    // entry have an empty name but keep their rank and show $0.
    EXPECT_EQ(TextOf(d->GetNameText(r)), r < 3 ? U16(names[r]) : u"");
    EXPECT_EQ(TextOf(d->GetScoreText(r)), U16(("$" + std::to_string(r < 3 ? scores[r] : 0)).c_str()));
  }
}

TEST_F(HighScoreDialogTest, AResetShowsFiveEmptyRowsAndKeepsTheTableOpen) {
  StartDialogs();
  Put(1, "ALICE", 9000);
  Put(2, "BOB", 700);
  CHighScoreDialog* d = Open(Root());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(TextOf(d->GetNameText(0)), u"ALICE");
  TapOn(Button(d, CHighScoreDialog::ID_RESET));
  // The question opens as a child of the table dialog, which is where it is looked for.
  CResetScoresDialog* q = ChildOf<CResetScoresDialog>(d);
  ASSERT_NE(q, nullptr);
  const RECT b = *q->GetBounds();
  // The tap lands a quarter of the way across and halfway down, so inside the left half: bounds
  // from 20 to 220 would give x = 70.
  TapAt(b.left + (b.right - b.left) / 4, (b.top + b.bottom) / 2);  // yes
  Run(600);
  EXPECT_FALSE(Alive(q));
  ASSERT_TRUE(Alive(d));
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(TextOf(d->GetRankText(r)), U16((std::to_string(r + 1) + ".").c_str()));
    EXPECT_EQ(TextOf(d->GetNameText(r)), u"");
    EXPECT_EQ(TextOf(d->GetScoreText(r)), u"$0");
    HIGHSCOREENTRY e = {};
    // The table behind the dialog must be cleared too, not just the texts on screen.
    ASSERT_TRUE(Table()->GetEntry(UINT(r), &e));
    EXPECT_EQ(e.score, 0);
  }
  // The parent is the scene's root here, so a closing table would have posted its command.
  EXPECT_TRUE(commands.empty());
}

TEST_F(HighScoreDialogTest, Screenshot) {
  StartDialogs();
  // Three of the five rows are filled, so the picture shows both used and empty ones.
  Put(1, "ALICE", 9000);
  Put(2, "BOB", 700);
  Put(3, "CAROLINE", 55);
  ASSERT_NE(Open(Root()), nullptr);
  Shot("dialog_high_scores");
}

}  // namespace
