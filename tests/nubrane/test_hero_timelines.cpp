// The hero's and the jet's scripts as they run, held against the table of
// what each direction shows: the standing loop, the spraying pose with its
// sound, the jet's frames with the contacts it broadcasts, and the death;
// seen on the running hero and jet one millisecond at a time. Beside them
// the sounds of the game's events: a pickup taken, a decoration tapped, the
// cooler spilled (with its spill's pictures and times on the puddle).
#include <algorithm>

#include "decoration.h"
#include "script_timeline.h"
#include "test_hero_fixture.h"

namespace nubrane_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

const std::vector<std::string> kRoom = {
    "XXXXXXX",  //
    "X.....X",  //
    "X..H..X",  //
    "X.....X",  //
    "XXXXXXX",  //
};

struct DirCase {
  const char* name;
  int dir;
  bool mirrored;
  UINT walk;   // the first walk frame
  UINT steps;  // walk frames: 4 straight, 6 diagonal
  UINT stand;  // a of the standing frames a, a+1, a+2
  UINT pose;   // a of the spraying pose a, a+1
  UINT jet;    // the first of the seven jet frames
};

const DirCase kDirCases[] = {
    {"Up", 0, false, 0x008200E4, 4, 0x008200E1, 0x008200E8, 0x008200ED},
    {"Right", 1, true, 0x008200D8, 4, 0x008200D5, 0x008200DC, 0x00820013},
    {"Down", 2, false, 0x0082010C, 4, 0x00820109, 0x00820110, 0x00820112},
    {"Left", 3, false, 0x008200D8, 4, 0x008200D5, 0x008200DC, 0x00820013},
    {"UpRight", 4, true, 0x008200F7, 6, 0x008200F4, 0x008200FD, 0x00820102},
    {"DownRight", 5, true, 0x0082011C, 6, 0x00820119, 0x00820122, 0x00820124},
    {"DownLeft", 6, false, 0x0082011C, 6, 0x00820119, 0x00820122, 0x00820124},
    {"UpLeft", 7, false, 0x008200F7, 6, 0x008200F4, 0x008200FD, 0x00820102},
};

class HeroTimeline : public HeroTest, public ::testing::WithParamInterface<DirCase> {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    if (HasFatalFailure()) return;
    Play(kRoom);
    const DirCase& c = GetParam();
    // From a facing of the other mirror and other pictures, so the
    // direction's own are seen set.
    hero->ShowStanding(c.mirrored ? 2 : c.dir == 7 ? 1 : 4);
    Run(20);
    TakeSounds();
  }
  tl::Watch NewWatch() {
    return tl::OnTheClock([this] { return TakeSounds(); });
  }
  static std::vector<Rec> Flip(const char* label, bool mirrored) {
    return {Mark(std::string(label) + (mirrored ? " mirrored" : " unmirrored"))};
  }
};

INSTANTIATE_TEST_SUITE_P(Directions, HeroTimeline, ::testing::ValuesIn(kDirCases),
                         [](const ::testing::TestParamInfo<DirCase>& i) { return std::string(i.param.name); });

// Standing: the direction's mirror, then for ever b for 750 ms, a to c at
// 750 ms each.
TEST_P(HeroTimeline, StandingLoopsItsThreeFramesEvery750Ms) {
  const DirCase& c = GetParam();
  tl::Watch watch = NewWatch();
  watch.Sprite("hero", static_cast<CDrawDib*>(hero));
  watch.Act([&] { hero->ShowStanding(c.dir); });
  constexpr int kMs = 2 * 4 * 750 + 40;
  watch.Run(kMs);
  EXPECT_TRUE(tl::SameRun(
      tl::Join({tl::Expected("hero", Flip("hero", c.mirrored), 1, -1, kFirstPass),
                tl::Expected("hero", {Image(c.stand + 1, 750), Frames(c.stand, c.stand + 2, 750)}, 3, kMs, kFirstPass)}),
      watch.Got()));
}

// A walk of one cell in the direction: the direction's mirror, the walk
// frames at 60 ms in place, then the jump of one tile and the first frame
// alone; arrived, the hero stands (b of the standing frames first).
TEST_P(HeroTimeline, AOneCellWalkShowsItsFramesInPlaceThenJumpsOneTile) {
  const DirCase& c = GetParam();
  int dc = 0, dr = 0;
  ASSERT_TRUE(GetDirectionOffset(c.dir, &dc, &dr));
  const int col = hero->GetCol() + dc, row = hero->GetRow() + dr;
  const POINT from = *static_cast<CDrawObj*>(hero)->GetPosition();
  tl::Watch watch = NewWatch();
  watch.Sprite("hero", static_cast<CDrawDib*>(hero));
  watch.Moves("jump", static_cast<CDrawObj*>(hero));
  watch.Marks("arrived", [this] { return !hero->IsBusy(); });
  watch.Act([&] { ASSERT_TRUE(hero->WalkTo(col, row)); });
  EXPECT_TRUE(hero->IsBusy());
  const int walkMs = int(c.steps) * 60;
  watch.Run(walkMs + 100);
  std::vector<Rec> walk = Flip("hero", c.mirrored);
  walk.push_back(Frames(c.walk, c.walk + c.steps - 1, 60));
  walk.push_back(Mark("jump"));
  walk.push_back(Image(c.walk, 0));
  walk.push_back(Mark("arrived"));
  walk.push_back(Image(c.stand + 1, 750));
  EXPECT_TRUE(tl::SameRun(tl::Expected("hero", walk, 1, walkMs + 101, kFirstPass), watch.Got()));
  const POINT to = *static_cast<CDrawObj*>(hero)->GetPosition();
  EXPECT_EQ(to.x - from.x, dc * gNubrane.tileWidth);
  EXPECT_EQ(to.y - from.y, dr * gNubrane.tileHeight);
  EXPECT_EQ(hero->GetCellIndex(), Index(col, row));
}

// The target reached: the jet starts (its frames 60 ms apart, a contact
// broadcast after the 1st, 2nd, 4th, 6th and, straight, the 7th frame, then
// hidden) and the hero holds the spraying pose (its sound, a for 360 ms, b
// for 83 ms); one unit of water spent.
TEST_P(HeroTimeline, ASprayShowsThePoseWithItsSoundAndTheJetWithItsContacts) {
  const DirCase& c = GetParam();
  Listener listener;
  spray->SetAdvise(&listener);
  const int water = Water();
  tl::Watch watch = NewWatch();
  watch.Sprite("hero", static_cast<CDrawDib*>(hero));
  watch.Sprite("jet", static_cast<CDrawDib*>(spray));
  watch.Marks("contact", [&listener, last = size_t(0)]() mutable {
    const bool more = listener.calls.size() > last;
    last = listener.calls.size();
    return more;
  });
  watch.Act([&] { hero->OnTargetReached(c.dir); });
  EXPECT_EQ(Water(), water - 1);
  constexpr int kMs = 360 + 83;  // the pose, up to what the hero does after it
  watch.Run(kMs);
  std::vector<Rec> jet;
  if (c.mirrored) jet.push_back(Mark("jet mirrored"));
  const bool straight = c.dir < 4;
  for (UINT k = 0; k < 7; k++) {
    jet.push_back(Image(c.jet + k, 60));
    if (k == 0 || k == 1 || k == 3 || k == 5 || (k == 6 && straight)) jet.push_back(Mark("contact"));
  }
  jet.push_back(Hide());
  std::vector<Rec> pose = {Sound(0x01850001)};
  pose.push_back(Flip("hero", c.mirrored)[0]);
  pose.push_back(Image(c.pose, 360));
  pose.push_back(Image(c.pose + 1, 83));
  EXPECT_TRUE(tl::SameRun(tl::Join({tl::Expected("jet", jet, 1, kMs + 1, kFirstPass),
                                    tl::Expected("hero", pose, 1, kMs + 1, kFirstPass)}),
                          watch.Got()));
}

// Health 0 from a flame's contact: the hurt sound at once; the flame dies
// (its sound, three frames at 125 ms, hidden) and so does the hero (its
// sound, six frames at 125 ms, hidden).
TEST_F(HeroTest, TheDeathShowsItsFramesWithItsSoundAndHidesTheHero) {
  Play(kRoom);
  player->SetPropertyValue(PLAYERPROP_HEALTH, 1);
  const int col = hero->GetCellIndex() % pTileMap->width, row = hero->GetCellIndex() / pTileMap->width;
  CFlame* flame = PutFlame(col, row);
  ASSERT_NE(flame, nullptr);
  TakeSounds();
  tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
  watch.Sprite("hero", static_cast<CDrawDib*>(hero));
  watch.Sprite("flame", static_cast<CDrawDib*>(flame));
  watch.Act([&] { hero->Update(); });
  ASSERT_FALSE(hero->IsAlive());
  watch.Run(1000);
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("hero", {Sound(0x0B850006)}, 1),
                tl::Expected("flame", {Sound(0x01850003), Frames(0x0082000B, 0x0082000D, 125), Hide()}, 1, -1,
                             kFirstPass),
                tl::Expected("hero", {Sound(0x0B850005), Frames(0x0082012F, 0x00820134, 125), Hide()}, 1, -1,
                             kFirstPass)});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
}

// ---- the sounds of the game's events ----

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
