// The cut-scene builders and the level-code banner on a game scene.
#include "test_builders_scene.h"

#include <gamekit/action.h>
#include <gamekit/builders.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/level_code.h>
#include <gamekit/script_array.h>
#include <gamekit/sequence.h>
#include <telbor/sprite.h>

#include <vector>

namespace builders_h {
namespace {

// Checks that the cut-scene builders return new action trees with the expected contents, and that
// the level-code banner shows a code that later starts the matching level. The builder tests read
// the trees and delete them without opening a scene. The banner tests open a title through BarTest
// and install the level-code table and count, which are set by free functions and so are cleared
// again in TearDown. They call LevelCodeActionCallback directly, with 1 as the fourth argument to
// make the banner and 2, with the banner as the last argument, to remove it.
struct CallbackShape {
  int code;
  int value;
  ACTIONPROC fn;
};

// The cast gives null for a missing action as well as for one of another type. A fatal assertion
// here leaves this helper only; the caller goes on with its next check.
void ExpectCallback(CAction* a, const CallbackShape& want, const char* what) {
  CCallbackAction* c = dynamic_cast<CCallbackAction*>(a);
  ASSERT_NE(c, nullptr) << what;
  EXPECT_EQ(c->GetCode(), want.code) << what;
  EXPECT_EQ(c->GetValue(), want.value) << what;
}

TEST(Builders, EachCallMakesAFreshTreeOfTheListedActions) {
  struct Case {
    const char* name;
    SEQUENCEBUILDER build;
    bool serial;
    UINT count;
  };
  const Case cases[] = {
      {"intro", BuildIntroSequence<kIntroImageNubrane>, true, 3},
      {"turn intro", BuildTurnIntroSequence, false, 1},
      {"game over", BuildGameOverSequence, false, 1},
      {"turn end", BuildTurnEndSequence, false, 2},
  };
  for (const Case& c : cases) {
    // Both trees are alive when their addresses are compared. If the first were deleted before the
    // second was built, the allocator could reuse its address and the comparison would prove
    // nothing.
    CSequence* a = c.build();
    CSequence* b = c.build();
    ASSERT_NE(a, nullptr) << c.name;
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_NE(a, b) << c.name;
    EXPECT_EQ(a->GetCount(), c.count) << c.name;
    if (c.serial) {
      CSerialSequence* s = dynamic_cast<CSerialSequence*>(a);
      ASSERT_NE(s, nullptr) << c.name;
      EXPECT_EQ(s->GetEndMode(), 1) << c.name;
    } else {
      EXPECT_NE(dynamic_cast<CParallelSequence*>(a), nullptr) << c.name;
    }
    // A freshly built tree belongs to no director yet, so the test deletes both itself.
    EXPECT_EQ(a->GetDirector(), nullptr) << c.name;
    delete a;
    delete b;
  }
}

// The intro's script; the second image of its first picture is the game's.
void ExpectIntro(CSequence* seq, UINT gameImage, const char* what) {
  // The sequence stays the caller's to delete, also when an assertion ends this check early.
  ASSERT_NE(seq, nullptr) << what;
  ASSERT_EQ(seq->GetCount(), 3u) << what;
  ExpectCallback(seq->GetAt(0), {6, 10000, nullptr}, "uncover");
  ExpectCallback(seq->GetAt(2), {0, 10000, nullptr}, "cover");
  CSpriteAction* pictures = dynamic_cast<CSpriteAction*>(seq->GetAt(1));
  ASSERT_NE(pictures, nullptr) << what;
  EXPECT_EQ(pictures->GetTrackKey(), 0);
  EXPECT_EQ(pictures->GetResId(), 0x008B0002u);
  EXPECT_EQ(pictures->GetLevel(), 9999);
  EXPECT_EQ(pictures->GetFlags(), UINT(SPRITEACTION_WAIT));
  EXPECT_EQ(pictures->GetSoundId(), ~0u);
  CScriptArray* script = pictures->GetScriptCopy();
  ASSERT_NE(script, nullptr) << what;
  // Must come before the rows are read: the checks below index r[0] to r[6].
  ASSERT_GE(script->GetCount(), 7u) << what;
  QUEUEMSG** r = script->GetScript();
  EXPECT_EQ(r[0]->callback.opcode, UINT(QM_CALLBACK));
  EXPECT_EQ(r[0]->callback.function, &SetPaletteScriptCallback);
  EXPECT_EQ(r[0]->callback.a, 0x00840001u);
  EXPECT_EQ(r[1]->dibSetIds.opcode, UINT(QM_DIB_SETIDS));
  EXPECT_EQ(r[1]->dibSetIds.ms, 3000u);
  EXPECT_EQ(r[1]->dibSetIds.ids[0], 0x00820003u);
  // ~0u stands for a game without a second image. The id list then holds one entry and ids[1] is
  // not looked at.
  if (gameImage == ~0u) {
    EXPECT_EQ(r[1]->dibSetIds.n, 1u) << what;
  } else {
    EXPECT_EQ(r[1]->dibSetIds.n, 2u) << what;
    EXPECT_EQ(r[1]->dibSetIds.ids[1], gameImage) << what;
  }
  EXPECT_EQ(r[2]->visible.opcode, UINT(QM_VISIBLE));
  EXPECT_EQ(r[2]->visible.show, 0u);
  EXPECT_EQ(r[3]->callback.a, 0x0A840035u);
  EXPECT_EQ(r[4]->dibFrames.opcode, UINT(QM_DIB_FRAMES));
  EXPECT_EQ(r[4]->dibFrames.ms, 3000u);
  EXPECT_EQ(r[4]->dibFrames.firstId, 0x0A82002Au);
  EXPECT_EQ(r[5]->visible.opcode, UINT(QM_VISIBLE));
  EXPECT_EQ(r[6]->callback.a, 0x00840000u);
}

// The image is a template argument, so each row calls its own instantiation. If they shared one
// script, the image of the last build would turn up in the earlier sequences too.
TEST(Builders, EachGamesIntroShowsItsOwnSecondImage) {
  const struct {
    const char* game;
    SEQUENCEBUILDER build;
    UINT image;
  } games[] = {
      {"Nubrane", BuildIntroSequence<kIntroImageNubrane>, 0x0A82002E},
      {"Dravolet", BuildIntroSequence<kIntroImageDravolet>, 0x0A820034},
      {"Merrivane", BuildIntroSequence<kIntroImageMerrivane>, 0x0A820030},
      {"Olsmere", BuildIntroSequence<kIntroImageOlsmere>, 0x0A820032},
      {"Gantrell", BuildIntroSequence<kIntroImageGantrell>, 0x0A82002C},
      {"no second image", BuildIntroSequence<~0u>, ~0u},
  };
  // All built before any is looked at: one game's build leaves another's
  // script as it was.
  std::vector<CSequence*> built;
  for (const auto& g : games) built.push_back(g.build());
  for (size_t i = 0; i < built.size(); ++i) {
    ExpectIntro(built[i], games[i].image, games[i].game);
    delete built[i];
  }
}

TEST(Builders, TheGameOverPictureAndTheTurnEndPair) {
  // Four games show it on track 4, Gantrell on track 1.
  const struct {
    SEQUENCEBUILDER build;
    int track;
  } overs[] = {{BuildGameOverSequence, 4}, {BuildGameOverSequence<1>, 1}};
  for (const auto& o : overs) {
    CSequence* over = o.build();
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->GetCount(), 1u);
    EXPECT_NE(dynamic_cast<CParallelSequence*>(over), nullptr);
    CSpriteAction* picture = dynamic_cast<CSpriteAction*>(over->GetAt(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTrackKey(), o.track);
    EXPECT_EQ(picture->GetResId(), 0x0A8B0007u);
    EXPECT_EQ(picture->GetLevel(), 10000);
    EXPECT_EQ(picture->GetFlags(), UINT(SPRITEACTION_WAIT));
    QUEUEMSG** r = picture->GetScriptCopy()->GetScript();
    EXPECT_EQ(r[0]->dibFrames.opcode, UINT(QM_DIB_FRAMES));
    EXPECT_EQ(r[0]->dibFrames.ms, 2000u);
    EXPECT_EQ(r[0]->dibFrames.firstId, 0u);
    EXPECT_EQ(r[0]->dibFrames.last, 0u);
    delete over;
  }

  // This sequence and the next are indexed without a count check; the first test pins their sizes
  // at 1 and 2.
  CSequence* turnIntro = BuildTurnIntroSequence();
  ASSERT_NE(turnIntro, nullptr);
  ExpectCallback(turnIntro->GetAt(0), {int(GC_TALLY_LEVEL), 0, nullptr}, "level tally");
  delete turnIntro;

  CSequence* end = BuildTurnEndSequence();
  ASSERT_NE(end, nullptr);
  ExpectCallback(end->GetAt(0), {int(GC_TALLY_BONUS), 0, nullptr}, "bonus tally");
  ExpectCallback(end->GetAt(1), {0, 0, nullptr}, "code banner");
  delete end;
}

// The banner on a scene.
class Banner : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    SetLevelCodeTable(gNubraneLevelCodes);
    SetLevelCount(10);
  }
  // Clears the table and count so that a later test doesn't inherit them, then closes the title.
  void TearDown() override {
    SetLevelCodeTable(nullptr);
    SetLevelCount(0);
    BarTest::TearDown();
  }
  // Lists direct children only, in sibling order. The unchecked cast relies on the nodes under an
  // element being elements themselves.
  std::vector<CElement*> Children(CElement* e) {
    std::vector<CElement*> out;
    for (CTreeNode* n = e->GetFirstChild(); n; n = n->GetNext()) out.push_back(static_cast<CElement*>(n));
    return out;
  }
};

TEST_F(Banner, AfterLevelOneTheBannerShowsLevelTwosCodeRightToLeft) {
  CGamePlayer* p = Player(0);
  ASSERT_NE(p, nullptr);
  // The banner goes by the level the player has now reached: with level 1 done the property is 2,
  // and entry 0 of the table is the code for level 2.
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, 2);
  const UINT before = UINT(Children(pScene->GetRoot()).size());
  CElement* banner = static_cast<CElement*>(LevelCodeActionCallback(nullptr, 0, 0, 1, nullptr));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->GetParentElement(), pScene->GetRoot());
  std::vector<CElement*> parts = Children(banner);
  ASSERT_EQ(parts.size(), 6u);
  SIZE frame = {};
  pScene->GetDibSize(kLevelCodeFrame, frame);
  // The digit sprites are children in order from the lowest digit to the highest, so the first
  // stands one frame width right of the centre and the third one width left. For a code of 407
  // that is 7 at +cx, 0 at 0 and 4 at -cx.
  const int xs[3] = {int(frame.cx), 0, -int(frame.cx)};
  UINT c = gNubraneLevelCodes[0];
  int digits = 0;
  for (CElement* e : parts) {
    CESprite* digit = dynamic_cast<CESprite*>(e);
    // Three of the six parts are digits; the others fail the cast and are passed over.
    if (!digit) continue;
    // The count of digits is fixed, so a code below 100 keeps its leading zero: after 45 has given
    // 5 and 4, c is 0 and the third sprite must show 0.
    const UINT d = c % 10;
    c /= 10;
    UINT ids[8] = {};
    ASSERT_EQ(digit->GetIds(ids), 1u);
    // Zero has an id of its own, while 1 to 9 follow each other from kLevelCodeDigitOne: a 7 is
    // that id plus 6.
    EXPECT_EQ(ids[0], d == 0 ? kLevelCodeDigitZero : kLevelCodeDigitOne + d - 1) << digits;
    EXPECT_EQ(digit->GetDrawObj()->GetPosition()->x, xs[digits]) << digits;
    EXPECT_EQ(digit->GetDrawObj()->GetLevel(), kLevelCodeBannerLevel);
    ++digits;
  }
  EXPECT_EQ(digits, 3);
  LevelCodeActionCallback(nullptr, 0, 0, 2, banner);
  EXPECT_EQ(UINT(Children(pScene->GetRoot()).size()), before);
}

TEST_F(Banner, NoBannerOnLevelOneBeyondTheCountOrWithCountZero) {
  CGamePlayer* p = Player(0);
  ASSERT_NE(p, nullptr);
  // SetUp made the count 10, so these are the level below the first banner and the two just above
  // the last one, which is at level 10.
  const int levels[] = {1, 11, 12};
  for (int level : levels) {
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    EXPECT_EQ(LevelCodeActionCallback(nullptr, 0, 0, 1, nullptr), nullptr) << level;
  }
  // Level 5 is within the count of 10, so it is the zero count that keeps the banner away.
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, 5);
  SetLevelCount(0);
  EXPECT_EQ(LevelCodeActionCallback(nullptr, 0, 0, 1, nullptr), nullptr);
  LevelCodeActionCallback(nullptr, 0, 0, 3, nullptr);  // an abort with nothing kept
}

// The entered code on a standard scene: after level 1 the banner shows level
// 2's code, and that code starts the next game at level 2.
class CodeCheck : public BarTest {
 protected:
  // Asks for the standard scene, as the test needs a CGameSceneEx to set the level.
  CodeCheck() : BarTest(true) {}
  void SetUp() override {
    BarTest::SetUp();
    SetLevelCodeTable(gNubraneLevelCodes);
  }
  void TearDown() override {
    SetLevelCodeTable(nullptr);
    SetLevelCount(0);
    BarTest::TearDown();
  }
  // Player 0 must exist, since the result of Player is used unchecked.
  int Level() const { return Player(0)->GetPropertyValue(Player(0)->PLAYERPROP_LEVEL); }
};

TEST_F(CodeCheck, TheBannersCodeStartsThereAndOtherCodesAreIgnored) {
  CGameSceneEx* ex = dynamic_cast<CGameSceneEx*>(scene);
  ASSERT_NE(ex, nullptr);
  SetLevelCount(150);
  // The setter cuts 150 down to 100, which makes entry 99 the last one in use.
  ASSERT_EQ(GetLevelCount(), 100u);
  ex->SetLevel(2);  // level 1 won
  CElement* banner = static_cast<CElement*>(LevelCodeActionCallback(nullptr, 0, 0, 1, nullptr));
  ASSERT_NE(banner, nullptr);
  LevelCodeActionCallback(nullptr, 0, 0, 2, banner);
  // Back to the first level, as for a new game after the banner has gone.
  ex->SetLevel(1);

  struct Case {
    int code;
    UINT count;
    int level;
  };
  // Entry i starts level i + 2: entry 0 gives 2 and entry 99 gives 101. A count of n admits
  // entries 0 to n - 1, so entry 5 is refused when the count is 5.
  const Case cases[] = {
      {int(gNubraneLevelCodes[0]), 100, 2},     // the code shown after level 1
      {int(gNubraneLevelCodes[99]), 100, 101},  // the last entry: one past the last banner
      {0, 100, 1},                              // wheels at 000
      {int(gNubraneLevelCodes[5]), 0, 1},       // count 0 ignores every code
      {int(gNubraneLevelCodes[5]), 5, 1},       // beyond the count
  };
  for (const Case& c : cases) {
    // Starting from 1 each time makes an ignored code visible; otherwise the level set by the case
    // before would remain.
    ex->SetLevel(1);
    SetLevelCount(c.count);
    title->SetLevelCode(c.code);
    // The return value is the level count even when the code is ignored, so only the player's
    // level tells whether the code was taken.
    EXPECT_EQ(ApplyLevelCode(), c.count) << c.code;
    EXPECT_EQ(Level(), c.level) << c.code;
  }
}

}  // namespace
}  // namespace builders_h
