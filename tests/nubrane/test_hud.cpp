// The HUD as the screen shows it: where its items sit, and a shot probed at
// the gauges and the arrows.
#include <telbor/scene_window.h>
#include <telbor/title.h>

#include "flame.h"
#include "furniture.h"
#include "nubrane_level.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

class HudTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::vector<std::string> rows(30, std::string(30, '.'));
    rows[15][15] = 'H';
    rows[14][12] = 'D';
    UseLevelPack({Grid(rows)});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
  }
  // The screen's pixel at a scene point.
  static DWORD PixelAt(POINT scenePoint) {
    pScene->MapSceneToWindowPoints(&scenePoint, 1);
    return vt::headless::Pixel(scenePoint.x, scenePoint.y);
  }
  static POINT Mid(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(HudTest, EveryItemSitsInTheBottomStripOfTheWindow) {
  POINT size = {0, 0};
  pTitle->GetSize(size);
  ASSERT_EQ(size.x, 240);
  ASSERT_EQ(size.y, 320);
  SIZE sub = {0, 0};
  pScene->GetDibSize(kFloorSubTile, sub);
  ASSERT_EQ(sub.cx, 16);
  EXPECT_EQ(gNubrane.tileWidth, 32);
  EXPECT_EQ(gNubrane.tileHeight, 32);
  EXPECT_EQ(gNubrane.reach, 80);
  CNubraneController* c = Controller();
  SIZE frame = {0, 0};
  pScene->GetDibSize(CNubraneController::kGaugeFrame, frame);
  EXPECT_EQ(c->GetGaugePos(0).x, -frame.cx / 2);
  EXPECT_EQ(c->GetGaugePos(1).x, frame.cx / 2);
  EXPECT_EQ(c->GetGaugePos(0).y, 144);
  EXPECT_EQ(c->GetGaugePos(1).y, 144);
  EXPECT_EQ(c->GetArrowBase()->GetPosition()->x, 104);
  EXPECT_EQ(c->GetArrowBase()->GetPosition()->y, 144);
  EXPECT_EQ(c->GetAutoShootIcon()->GetPosition()->x, -104);
  EXPECT_EQ(c->GetAutoShootIcon()->GetPosition()->y, 144);
  for (int a = 0; a < 4; a++) EXPECT_EQ(c->GetArrow(a)->GetLevel(), CNubraneController::kHudLevel);
  // The map view leaves a strip of one tile at the top and the bottom.
  EXPECT_EQ(gNubrane.level->GetViewRect().bottom - gNubrane.level->GetViewRect().top, 320 - 64);
}

TEST_F(HudTest, AShotShowsTheFilledGaugesAndTheLitArrows) {
  CNubraneController* c = Controller();
  CNubranePlayer* p = Current();
  p->SetPropertyValue(PLAYERPROP_WATER, 30);
  p->SetPropertyValue(PLAYERPROP_HEALTH, p->GetPropertyMax(PLAYERPROP_HEALTH));
  // The fires burn on beside the hero; a flame far right lights the arrow.
  CFlame* flame = PlaceFlame(29, 15);
  ASSERT_NE(flame, nullptr);
  Run(600);
  ASSERT_TRUE(c->IsArrowLit(CNubraneController::ARROW_RIGHT));
  ASSERT_TRUE(vt::headless::SaveShot("nubrane_hud_full.png"));
  const POINT water = Mid(c->GetGaugeClip(0));
  const POINT health = Mid(c->GetGaugeClip(1));
  const POINT arrow = Mid(*c->GetArrow(CNubraneController::ARROW_RIGHT)->GetBounds());
  const DWORD waterFull = PixelAt(water), healthFull = PixelAt(health), arrowOn = PixelAt(arrow);

  // Empty gauges and no flame: the bars slide out of their clips, the arrow
  // goes off at the next tick.
  flame->OnTileEvent(TILE_EV_REMOVE);
  p->SetPropertyValue(PLAYERPROP_WATER, 0);
  p->SetPropertyValue(PLAYERPROP_HEALTH, 0);
  Run(600);
  ASSERT_FALSE(c->IsArrowLit(CNubraneController::ARROW_RIGHT));
  ASSERT_TRUE(vt::headless::SaveShot("nubrane_hud_empty.png"));
  EXPECT_NE(PixelAt(water), waterFull);
  EXPECT_NE(PixelAt(health), healthFull);
  EXPECT_NE(PixelAt(arrow), arrowOn);
}

}  // namespace
}  // namespace nubrane_scene_test
