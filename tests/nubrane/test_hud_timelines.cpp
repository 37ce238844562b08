// The automatic spray's icon as it runs on the real scene, held against the
// table of its script: shown for 25 s, three times two slow blinks, two
// times three quick ones, hidden, and the hero's automatic spraying over at
// its end; seen one millisecond at a time from the pickup's event.
#include "hero.h"
#include "script_timeline.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

constexpr UINT kIcon = 0x0082013A;

// A room with nothing to burn, so nothing ends the level meanwhile.
class IconTimeline : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    UseLevelPack({Grid({"########", "#..H...#", "#......#", "########"})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    TakeSounds();
  }
};

// The automatic spray taken: the pickup's sound at once; the icon shows
// 0x0082013A for 25000 ms, then six times hidden 83 ms and shown 416 ms,
// six times hidden 83 ms and shown 250 ms, is hidden, and the hero sprays
// on its own no more.
TEST_F(IconTimeline, TheAutomaticSpraysIconShowsBlinksAndEndsTheSpray) {
  CESprite* icon = Controller()->GetAutoShootIcon();
  ASSERT_NE(icon, nullptr);
  CHero* hero = gNubrane.hero;
  ASSERT_FALSE(icon->IsVisible());
  ASSERT_FALSE(hero->IsAutoShoot());
  tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
  watch.Sprite("icon", static_cast<CDrawDib*>(icon));
  watch.Marks("spraying", [hero] { return hero->IsAutoShoot() != FALSE; });
  watch.Marks("spray over", [hero] { return hero->IsAutoShoot() == FALSE; });
  watch.Act([&] { ASSERT_TRUE(hero->OnTileEvent(TILE_EV_AUTOSHOOT)); });
  std::vector<Rec> script = {Image(kIcon, 25000)};
  for (int i = 0; i < 6; i++) script.insert(script.end(), {Hide(), Wait(83), Image(kIcon, 416)});
  for (int i = 0; i < 6; i++) script.insert(script.end(), {Hide(), Wait(83), Image(kIcon, 250)});
  script.insert(script.end(), {Hide(), Mark("spray over")});
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("icon", {Sound(0x0B850001), Mark("spraying")}, 1),
                tl::Expected("icon", script, 1, -1, kFirstPass)});
  watch.Run(expected.back().at + 500);
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
}

}  // namespace
}  // namespace nubrane_scene_test
