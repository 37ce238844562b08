// The sounds of the game's events, one row each, heard from the running
// game: a pickup taken, a decoration tapped, the cooler spilled (with its
// spill's pictures and times on the puddle's sprite).
#include <algorithm>

#include "decoration.h"
#include "script_timeline.h"
#include "test_hero_fixture.h"

namespace nubrane_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

// A script started now runs its first record at the scene's next pass.
constexpr int kFirstPass = 1;

const std::vector<std::string> kRoom = {
    "XXXXXXX",  //
    "X..H..X",  //
    "X.....X",  //
    "XXXXXXX",  //
};

class SoundEvents : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    if (HasFatalFailure()) return;
    Play(kRoom);
    TakeSounds();
  }
};

// A pickup's event offered to the hero with one unit missing: taken, with
// the shared pickup sound; with nothing missing: refused, silent.
struct PickupRow {
  const char* name;
  int event;
  int prop;  // the property it refills, -1 for none
};

TEST_F(SoundEvents, APickupTakenSoundsARefusedOneIsSilent) {
  const PickupRow rows[] = {{"water", TILE_EV_WATER, PLAYERPROP_WATER},
                            {"health", TILE_EV_HEALTH, PLAYERPROP_HEALTH},
                            {"automatic spray", TILE_EV_AUTOSHOOT, -1}};
  for (const PickupRow& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.prop >= 0) {
      player->SetPropertyValue(r.prop, player->GetPropertyMax(r.prop));
      EXPECT_FALSE(hero->OnTileEvent(r.event)) << "full: refused";
      EXPECT_EQ(TakeSounds(), std::vector<UINT>{});
      player->SetPropertyValue(r.prop, player->GetPropertyMax(r.prop) - 1);
    }
    EXPECT_TRUE(hero->OnTileEvent(r.event));
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{0x0B850001});
  }
}

// A tap on a decoration: kinds 7 and 8 sound, the others not.
TEST_F(SoundEvents, ADecorationTappedSoundsByItsKind) {
  for (int kind = 0; kind <= 8; kind++) {
    SCOPED_TRACE(kind);
    CDecoration* d = static_cast<CDecoration*>(gNubrane.decorations->Take());
    ASSERT_NE(d, nullptr);
    d->Place(1, 2, 2, kind);
    d->OnClick();
    const std::vector<UINT> expected = kind == 7 ? std::vector<UINT>{0x01850006}
                                       : kind == 8 ? std::vector<UINT>{0x01850005}
                                                   : std::vector<UINT>{};
    EXPECT_EQ(TakeSounds(), expected);
    gNubrane.decorations->Release(d);
  }
}

// The hero into a full cooler: the spill's sound, frames 0x00820023 to
// 0x00820027 and 0x00820028 to 0x0082002B at 125 ms, then the puddle
// {0x0082002C, 0x00820032}.
TEST_F(SoundEvents, TheCoolerSpillsWithItsSoundFramesAndPuddle) {
  ResetLevel();
  ASSERT_TRUE(Load(Grid({"XXXXX", "X.C.X", "XXXXX"})));
  CWaterCooler* cooler = static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(0));
  ASSERT_NE(cooler, nullptr);
  ASSERT_NE(cooler->GetWaterSprite(), nullptr);
  Run(20);
  TakeSounds();
  tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
  watch.Sprite("water", static_cast<CDrawDib*>(cooler->GetWaterSprite()));
  watch.Act([&] { cooler->OnEnter(hero); });
  EXPECT_FALSE(cooler->IsPresent());
  watch.Run(1500);
  const std::vector<Rec> spill = {Sound(0x01850004), Frames(0x00820023, 0x00820027, 125),
                                  Frames(0x00820028, 0x0082002B, 125), List({0x0082002C, 0x00820032}, 41)};
  EXPECT_TRUE(tl::SameRun(tl::Expected("water", spill, 1, -1, kFirstPass), watch.Got()));
}

}  // namespace
}  // namespace nubrane_test
