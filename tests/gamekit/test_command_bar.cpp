// The command bar on a game scene: its strip, buttons and displays, the lives
// in reserve of the current player, and the buttons' commands.
#include "test_builders_scene.h"

#include "kvd_writer.h"

#include <gamekit/command_bar.h>
#include <gamekit/give_up_flag.h>
#include <gamekit/number_display.h>
#include <quarrin/dib_tile.h>
#include <telbor/button.h>
#include <telbor/sprite.h>

#include <memory>
#include <string>
#include <vector>

namespace builders_h {
namespace {

CCommandBar* MakeBar() {
  CCommandBar* bar = new CCommandBar;
  if (!bar) return nullptr;
  if (!bar->Build()) {
    delete bar;
    return nullptr;
  }
  return bar;
}

std::vector<CElement*> Children(CElement* e) {
  std::vector<CElement*> out;
  for (CTreeNode* n = e->GetFirstChild(); n; n = n->GetNext()) out.push_back(static_cast<CElement*>(n));
  return out;
}

TEST_F(BarTest, TheStripFillsTheWidthWithEndsAndMiddles) {
  ASSERT_EQ(Width(), 240);
  CCommandBar* bar = MakeBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetTileCount(), 5u);  // 240 / 48
  EXPECT_EQ(bar->GetStripHeight(), 24);
  CDibTile* tile = static_cast<CDibTile*>(pScene->FindResourceW(bar->GetTopStripID()));
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->cols, 5u);
  EXPECT_EQ(tile->rows, 1u);
  for (UINT c = 0; c < 5; ++c) EXPECT_NE(tile->GetDib(c), nullptr) << c;
  EXPECT_EQ(bar->GetBottomStripID(), RESID_NONE);

  // Buttons 1 and 2 over the right end and the tile before it, 3 over the left end.
  int buttons = 0;
  for (CElement* e : Children(bar)) {
    CEButton* b = dynamic_cast<CEButton*>(e);
    if (!b) continue;
    ++buttons;
    EXPECT_EQ(b->GetFlags() & 0x78u, 0x78u);
    const int expectX[4] = {0, 96, 48, -96};
    ASSERT_GE(b->GetID(), 1);
    ASSERT_LE(b->GetID(), 3);
    EXPECT_EQ(b->GetDrawObj()->GetPosition()->x, expectX[b->GetID()]) << b->GetID();
    EXPECT_EQ(b->GetDrawObj()->GetPosition()->y, 12 - 160) << b->GetID();
  }
  EXPECT_EQ(buttons, 3);
  EXPECT_NE(bar->GetScoreDisplay(), nullptr);
  EXPECT_NE(bar->GetLivesDisplay(), nullptr);

  EXPECT_TRUE(bar->AddBottomStrip());
  EXPECT_NE(bar->GetBottomStripID(), RESID_NONE);
  EXPECT_FALSE(bar->AddBottomStrip());  // one bottom strip
  const UINT top = bar->GetTopStripID();
  delete bar;
  EXPECT_EQ(pScene->FindResourceW(top), nullptr);  // the strips go with the bar
}

TEST_F(BarTest, LivesShowTheReserveOfTheCurrentPlayerOnly) {
  CGamePlayer* p0 = Player(0);
  CGamePlayer* p1 = Player(1);
  ASSERT_TRUE(p0 && p1);
  CCommandBar* bar = MakeBar();
  ASSERT_NE(bar, nullptr);
  CNumberDisplay* lives = bar->GetLivesDisplay();
  ASSERT_NE(lives, nullptr);
  const int cases[][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    p0->SetPropertyValue(p0->PLAYERPROP_LIVES, c[0]);
    EXPECT_EQ(lives->GetValue(), c[1]) << c[0];
  }
  p0->SetPropertyValue(p0->PLAYERPROP_LIVES, 3);
  p1->SetPropertyValue(p1->PLAYERPROP_LIVES, 7);  // the other player's lives change nothing
  EXPECT_EQ(lives->GetValue(), 2);
  scene->ActivatePlayers(1);
  bar->ShowLives();
  EXPECT_EQ(lives->GetValue(), 6);

  // The score shows whichever player's score changed last.
  p0->SetPropertyValue(p0->PLAYERPROP_SCORE, 1500);
  EXPECT_EQ(bar->GetScoreDisplay()->GetValue(), 1500);
  p1->SetPropertyValue(p1->PLAYERPROP_SCORE, 40);
  EXPECT_EQ(bar->GetScoreDisplay()->GetValue(), 40);
  delete bar;
  p0->SetPropertyValue(p0->PLAYERPROP_LIVES, 1);  // no bar listening: no crash
}

TEST_F(BarTest, ButtonOnePausesUntilATapTwoAsksForTheMenuThreeOnlyWhenEnabled) {
  CCommandBar* bar = MakeBar();
  ASSERT_NE(bar, nullptr);
  bar->OnCommand(1, 0);
  Pump();
  EXPECT_TRUE(pScene->IsPaused());
  EXPECT_EQ(pScene->Service(), 0u);
  Run(100);
  EXPECT_TRUE(pScene->IsPaused());  // stays paused while nothing happens
  vt::headless::Tap(120, 200);     // the stylus release resumes
  Pump();
  EXPECT_FALSE(pScene->IsPaused());

  BarScene* bs = dynamic_cast<BarScene*>(scene);
  ASSERT_NE(bs, nullptr);
  EXPECT_FALSE(title->IsBarButton3On());
  bar->OnCommand(3, 0);  // the switch starts clear: nothing
  bar->OnCommand(99, 0);
  Service();
  EXPECT_TRUE(bs->commands.empty());
  title->SetBarButton3(TRUE);
  bar->OnCommand(3, 0);
  EXPECT_EQ(bs->commands, (std::vector<UINT>{GC_BAR_BUTTON3}));
  title->SetBarButton3(FALSE);

  bs->commands.clear();
  bar->OnCommand(2, 0);  // posted: it arrives with the queue
  EXPECT_TRUE(bs->commands.empty());
  Service();
  Service();
  EXPECT_EQ(bs->commands, (std::vector<UINT>{GC_PAUSE_MENU}));
  delete bar;
}

// The give-up flag and the time beside it, as the three games that have one
// size them (20-pixel tiles), on displays the platform offers: on the bar
// between the lives and the score where they fit there, below the bar
// otherwise; never over the lives, the score or a button, never off the
// window.
TEST_F(BarTest, TheGiveUpFlagAndItsTimeCoverNothingOfTheBarOnEveryDisplay) {
  struct Display {
    int w, h;
    bool onBar;
  };
  const Display displays[] = {{240, 320, false}, {288, 320, true}, {320, 240, true}, {640, 480, true}};
  struct Game {
    const char* name;
    SIZE flag;
    int digits;
  };
  const Game games[] = {{"Dravolet", {16, 16}, 2}, {"Merrivane", {18, 16}, 3}, {"Olsmere", {16, 16}, 3}};
  auto overlap = [](const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (const Display& d : displays) {
    CCommandBar::Layout bar;
    ASSERT_TRUE(CCommandBar::GetLayout(d.w, d.h, &bar)) << d.w << "x" << d.h;
    const int top = -d.h / 2;
    for (const Game& g : games) {
      SCOPED_TRACE(std::string(g.name) + " on " + std::to_string(d.w) + "x" + std::to_string(d.h));
      BOOL onBar = FALSE;
      const POINT at = CGiveUpFlag::Place(bar, g.flag, bar.digitCell, g.digits, 20, &onBar);
      const RECT box = CGiveUpFlag::BoxAt(at, g.flag, bar.digitCell, g.digits, 20);
      EXPECT_EQ(onBar != FALSE, d.onBar);
      EXPECT_FALSE(overlap(box, bar.livesBox)) << "the lives";
      EXPECT_FALSE(overlap(box, bar.scoreBox)) << "the score";
      for (int i = 0; i < 3; i++) EXPECT_FALSE(overlap(box, bar.buttonBox[i])) << "button " << i + 1;
      EXPECT_GE(box.left, -d.w / 2);
      EXPECT_LE(box.right, d.w / 2);
      if (d.onBar) {
        EXPECT_GE(box.top, top);
        EXPECT_LE(box.bottom, top + bar.stripHeight);
      } else {
        EXPECT_EQ(box.top, top + bar.stripHeight) << "right below the bar";
        EXPECT_EQ(at.x, 2 * 20 - d.w / 2);
      }
    }
  }
}

TEST_F(BarTest, ADestroyedBarIsForgottenByTheTitle) {
  ASSERT_TRUE(title->CreateCommandBar());
  CCommandBar* bar = title->GetCommandBar();
  ASSERT_NE(bar, nullptr);
  delete bar;
  EXPECT_EQ(title->GetCommandBar(), nullptr);
}

TEST_F(BarTest, ABarLeftInTheSceneGoesWithItsTree) {
  // The scene's close deletes the tree from the root down: the displays' cells
  // go before the displays, the bar's sprites before the images they borrow.
  ASSERT_TRUE(title->CreateCommandBar());
  ASSERT_NE(title->GetCommandBar(), nullptr);
  Player(0)->SetPropertyValue(Player(0)->PLAYERPROP_SCORE, 12345);
  title->ExitTitle();
  Pump();
  EXPECT_EQ(title->GetCommandBar(), nullptr);
}

TEST_F(BarTest, AMissingStripImageFailsTheBuild) {
  // Key 10 bound to a file with one small picture and none of the bar's.
  kvd::Writer w(16);
  std::vector<uint32_t> px(16, 0x8000);
  kvd::Dib d;
  std::string error;
  ASSERT_TRUE(kvd::MakeDib(4, 4, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
  w.AddDib(d);
  ASSERT_TRUE(w.WriteFile(dir + "/bare.kvd", &error)) << error;
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath((dir + "/bare.kvd").c_str(), path, MAX_PATH));
  ASSERT_TRUE(pScene->SetResKey(10, path, NULL));
  ASSERT_FALSE(pScene->LoadResource(CCommandBar::kLeftEnd));
  CCommandBar* bar = new CCommandBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->Build());
  EXPECT_EQ(bar->GetTopStripID(), RESID_NONE);
  EXPECT_EQ(bar->GetTileCount(), 0u);
  EXPECT_EQ(bar->GetLivesDisplay(), nullptr);
  delete bar;
}

}  // namespace
}  // namespace builders_h
