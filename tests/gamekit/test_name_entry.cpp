// The name entry: what is typed goes into the table with the player's score,
// level and difficulty, once, however the dialog ends, and is proposed the
// next time.
#include "dialog_fixture.h"

#include <gamekit/high_score_dialog.h>
#include <gamekit/name_entry_dialog.h>
#include <telbor/button.h>
#include <telbor/data_store.h>
#include <telbor/window_element.h>

using namespace dlgtest;

namespace {

constexpr UINT kSaved = 0x0B85000B;

class NameEntryTest : public DialogTest {
 protected:
  CNameEntryDialog* Open(UINT type, int rank) {
    auto* d = static_cast<CNameEntryDialog*>(CElement::Create(new CNameEntryDialog(Root(), type, UINT(rank))));
    Run(30);
    return d;
  }
  std::u16string Field(CNameEntryDialog* d) const {
    WCHAR buf[64] = {};
    d->GetEdit()->GetText(buf, 64);
    return buf;
  }
  HIGHSCOREENTRY Entry(UINT i) const {
    HIGHSCOREENTRY e = {};
    Table()->GetEntry(i, &e);
    return e;
  }
  std::u16string StoredDefault() const {
    WCHAR buf[64] = {};
    pTitle->GetSystemDataStore()->GetDataString(u"DefaultName", buf, sizeof(buf), u"");
    return buf;
  }
};

TEST_F(NameEntryTest, TwentyTypedCharactersAreStoredAsNineteenWithThePlayersScoreLevelAndDifficulty) {
  StartDialogs();
  SetScore(0, 4321);
  Player(0)->SetPropertyValue(Player(0)->PLAYERPROP_LEVEL, 7);
  Player(0)->SetDifficulty(2);
  CNameEntryDialog* d = Open(DLG_NAME_ENTRY_1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Field(d), u"IOU");  // nothing entered before
  EXPECT_EQ(TextOf(d->GetScoreText()), u"4321");
  vt::headless::Text("ABCDEFGHIJKLMNOPQRST");  // replaces the selected proposal
  Run(30);
  EXPECT_EQ(Field(d), u"ABCDEFGHIJKLMNOPQRST");
  TapOn(d->GetOkButton());
  EXPECT_FALSE(Alive(d));
  const HIGHSCOREENTRY e = Entry(0);
  EXPECT_EQ(NameOf(e), u"ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(e.score, 4321);
  EXPECT_EQ(e.level, 7);
  EXPECT_EQ(e.difficulty, 2);
  EXPECT_EQ(StoredDefault(), u"ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(Played(kSaved), 1);
  EXPECT_EQ(Posted(GC_NAME_ENTERED_1), 1);
  EXPECT_EQ(commands.size(), 1u);

  // Proposed the next time.
  d = Open(DLG_NAME_ENTRY_2, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Field(d), u"ABCDEFGHIJKLMNOPQRS");
}

TEST_F(NameEntryTest, EscapeSavesOnceAndPostsAsOkDoes) {
  StartDialogs();
  SetScore(1, 900);
  CNameEntryDialog* d = Open(DLG_NAME_ENTRY_2, 1);
  ASSERT_NE(d, nullptr);
  vt::headless::Text("ZED");
  Run(30);
  vt::headless::KeyPress(VK_ESCAPE);
  Run(50);
  EXPECT_FALSE(Alive(d));
  EXPECT_EQ(NameOf(Entry(0)), u"ZED");
  EXPECT_EQ(Entry(0).score, 900);
  EXPECT_EQ(NameOf(Entry(1)), u"");  // saved once: nothing moved down
  EXPECT_EQ(Played(kSaved), 1);
  EXPECT_EQ(Posted(GC_NAME_ENTERED_2), 1);
  EXPECT_EQ(commands.size(), 1u);
}

TEST_F(NameEntryTest, AnEmptyStoredNameOffersIouAndATwentyCharacterOneIsCutToNineteen) {
  StartDialogs();
  pTitle->GetSystemDataStore()->SetDataString(u"DefaultName", u"");
  CNameEntryDialog* d = Open(DLG_NAME_ENTRY_1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Field(d), u"IOU");
  d->EndDialog(1, FALSE);
  Run(30);
  pTitle->GetSystemDataStore()->SetDataString(u"DefaultName", u"ABCDEFGHIJKLMNOPQRST");  // 42 bytes with its terminator
  d = Open(DLG_NAME_ENTRY_1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Field(d), u"ABCDEFGHIJKLMNOPQRS");
}

TEST_F(NameEntryTest, ANameWithMarkupCharactersIsShownAsTyped) {
  StartDialogs();
  SetScore(0, 50);
  CNameEntryDialog* d = Open(DLG_NAME_ENTRY_1, 1);
  ASSERT_NE(d, nullptr);
  vt::headless::Text("<b>&amp;{x}");
  Run(30);
  TapOn(d->GetOkButton());
  EXPECT_EQ(NameOf(Entry(0)), u"<b>&amp;{x}");
  auto* scores = static_cast<CHighScoreDialog*>(CElement::Create(new CHighScoreDialog(Root(), 0)));
  ASSERT_NE(scores, nullptr);
  Run(30);
  EXPECT_EQ(TextOf(scores->GetNameText(0)), u"<b>&amp;{x}");
}

// The scene opens player 1's entry first, then player 2's at the place the
// table with player 1's entry gives.
TEST_F(NameEntryTest, TwoPlayersComeOutInScoreOrderWhicheverScoredMore) {
  struct Case {
    int score1, score2;
  };
  for (const Case c : {Case{500, 900}, Case{900, 500}}) {
    SCOPED_TRACE(c.score1);
    StartDialogs();
    SetScore(0, c.score1);
    SetScore(1, c.score2);
    CNameEntryDialog* d = Open(DLG_NAME_ENTRY_1, Table()->GetRank(c.score1));
    ASSERT_NE(d, nullptr);
    vt::headless::Text("ONE");
    Run(30);
    TapOn(d->GetOkButton());
    d = Open(DLG_NAME_ENTRY_2, Table()->GetRank(c.score2));
    ASSERT_NE(d, nullptr);
    vt::headless::Text("TWO");
    Run(30);
    TapOn(d->GetOkButton());
    const bool oneFirst = c.score1 > c.score2;
    EXPECT_EQ(NameOf(Entry(0)), oneFirst ? u"ONE" : u"TWO");
    EXPECT_EQ(NameOf(Entry(1)), oneFirst ? u"TWO" : u"ONE");
    EXPECT_EQ(Entry(0).score, 900);
    EXPECT_EQ(Entry(1).score, 500);
    TearDown();
    SetUp();
  }
}

// A player still steering when the game ends: the key held (and repeating)
// from before the dialog showed does not act in it, so the proposal stays
// selected and what is typed replaces it. A key pressed in the dialog acts.
TEST_F(NameEntryTest, KeysHeldFromBeforeTheDialogDoNotActInIt) {
  struct Case {
    const char* what;
    UINT held;          // down before the dialog opens, repeating in it; 0: none
    bool releaseHeld;   // released in the dialog
    UINT pressed;       // pressed (and repeating) in the dialog; 0: none
    const char16_t* field;
  };
  const Case cases[] = {
      {"a steering key held", VK_LEFT, false, 0, u"Z"},
      {"a letter held", 'A', false, 0, u"Z"},
      {"Return held", VK_RETURN, false, 0, u"Z"},
      {"a key pressed in the dialog", 0, false, VK_END, u"IOUZ"},
      {"a held key released, then another pressed", VK_LEFT, true, VK_END, u"IOUZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDialogs();
    if (c.held) vt::headless::KeyDown(c.held);
    Run(30);
    CNameEntryDialog* d = Open(DLG_NAME_ENTRY_1, 1);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(Field(d), u"IOU");
    for (int i = 0; i < 3 && c.held; ++i) {
      vt::headless::KeyDown(c.held);  // the key's repeats
      Run(30);
    }
    if (c.releaseHeld) vt::headless::KeyUp(c.held);
    if (c.pressed) {
      for (int i = 0; i < 2; ++i) vt::headless::KeyDown(c.pressed);
      vt::headless::KeyUp(c.pressed);
    }
    Run(30);
    ASSERT_TRUE(Alive(d));
    vt::headless::Text("Z");
    Run(30);
    EXPECT_EQ(Field(d), c.field);
    if (c.held && !c.releaseHeld) vt::headless::KeyUp(c.held);
    TearDown();
    SetUp();
  }
}

TEST_F(NameEntryTest, Screenshot) {
  StartDialogs();
  SetScore(0, 12345);
  ASSERT_NE(Open(DLG_NAME_ENTRY_1, 1), nullptr);
  Shot("dialog_name_entry");
}

}  // namespace
