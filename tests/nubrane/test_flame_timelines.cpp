// The roaming flames' scripts as they run, held against the table of what a
// flame shows from the tick of the big fire that releases it: the release's
// sound, the birth's frames, then the move's frames and steps (one of each
// every 250 ms, eight steps a tile) where it can go, or its idle where it
// cannot, the pointer over it or not; seen on the running flame one
// millisecond at a time.
#include "script_timeline.h"
#include "test_hero_fixture.h"

namespace nubrane_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

constexpr UINT kRelease = 0x01850002;
constexpr UINT kNormal = 0x00820006, kBrowsed = 0x0088000E;  // the first of four frames

// A waste basket on (1, 1) burning big; the hero apart, out of its lines.
// Open: a desk further along the row draws the flame right, cell by cell.
// Shut: walls on every side, so it cannot move at all.
const std::vector<std::string> kOpen = {
    "XXXXXXXXXX",  //
    "XB.....D.X",  //
    "XXXXXXXXXX",  //
    "X.H......X",  //
    "XXXXXXXXXX",  //
};
const std::vector<std::string> kShut = {
    "XXXXXXXXXX",  //
    "XBX......X",  //
    "XXXXXXXXXX",  //
    "X.H......X",  //
    "XXXXXXXXXX",  //
};

struct FlameCase {
  const char* name;
  const std::vector<std::string>* rows;
  bool browsed;  // the pointer over the flame from its release on
  UINT frames;   // the first of the four frames of its run (birth, moves, idles)
  bool moves;
};

const FlameCase kFlameCases[] = {
    {"Moving", &kOpen, false, kNormal, true},
    {"MovingBrowsed", &kOpen, true, kBrowsed, true},
    {"Idle", &kShut, false, kNormal, false},
    {"IdleBrowsed", &kShut, true, kBrowsed, false},
};

class FlameTimeline : public HeroTest, public ::testing::WithParamInterface<FlameCase> {};

INSTANTIATE_TEST_SUITE_P(Flames, FlameTimeline, ::testing::ValuesIn(kFlameCases),
                         [](const ::testing::TestParamInfo<FlameCase>& i) { return std::string(i.param.name); });

// The tick: the release's sound at once; the birth, the four frames of the
// run at 250 ms (the normal run 6 to 9, or with the pointer over the flame
// the browsed run 0x0088000E to 0x00880011, which its browse swaps in at
// once); then, able to move, a tile at a time: the flame takes the next cell
// as the move starts and makes eight steps, the first at once and one every
// 250 ms, each with the next frame of its run from the run's first; the
// next tile's move starts at the last step, so its first step and frame fall
// in that same pass. Unable to move, it plays its idle over and over: the
// four frames of its run at 250 ms.
TEST_P(FlameTimeline, ReleasedByTheTickItIsBornThenMovesOrIdles) {
  const FlameCase& c = GetParam();
  Play(*c.rows);
  CFurniture* basket = PieceAt(gNubrane.baskets, 1, 1);
  ASSERT_NE(basket, nullptr);
  Light(basket, BURN_BIG);
  Run(20);
  TakeSounds();
  ASSERT_EQ(InPlay(gNubrane.flames), 0u);
  CFlame* flame = static_cast<CFlame*>(gNubrane.flames->GetFree(0));
  ASSERT_NE(flame, nullptr);
  tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
  watch.Sprite("flame", static_cast<CDrawDib*>(flame));
  watch.Act([&] {
    basket->OnCommand(CMD_BURN_TICK, 0);
    if (c.browsed) flame->OnBrowse(TRUE);
  });
  ASSERT_EQ(InPlay(gNubrane.flames), 1u);
  ASSERT_EQ(gNubrane.flames->GetUsed(0), flame);
  // From where the release put it.
  const POINT from = *static_cast<CDrawObj*>(flame)->GetPosition();
  watch.Moves("step", static_cast<CDrawObj*>(flame));
  watch.Marks("tile", [flame, last = flame->GetCol()]() mutable {
    const bool moved = flame->GetCol() != last;
    last = flame->GetCol();
    return moved;
  });
  constexpr int kBirth = 4 * 250;
  constexpr int kTile = 7 * 250;  // eight steps, the first at once
  constexpr int kTiles = 2;       // tiles walked in the watch, and a little of the next
  constexpr int kMs = kBirth + kTiles * kTile + 300;
  watch.Run(kMs);

  std::vector<tl::Seen> expected = tl::Join(
      {tl::Expected("flame", {Sound(kRelease)}, 1),
       tl::Expected("flame", {Frames(c.frames, c.frames + 3, 250)}, 1, -1, kFirstPass)});
  const std::vector<UINT> born = {c.frames + 3};
  if (c.moves) {
    const std::vector<Rec> frames = {Frames(c.frames, c.frames + 3, 250), Frames(c.frames, c.frames + 2, 250),
                                     Image(c.frames + 3, 0)};
    const std::vector<Rec> steps = {Mark("tile"), Steps(8, 250, "step")};
    expected = tl::Join({expected, tl::Expected("flame", frames, kTiles + 1, kMs + 1, kFirstPass + kBirth, born),
                         tl::Expected("flame", steps, kTiles + 1, kMs + 1, kFirstPass + kBirth)});
  } else {
    expected = tl::Join({expected, tl::Expected("flame", {Frames(c.frames, c.frames + 3, 250)}, kMs / kBirth + 1,
                                                kMs + 1, kFirstPass + kBirth, born)});
  }
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
  // Two whole tiles and two steps of the third.
  const POINT to = *static_cast<CDrawObj*>(flame)->GetPosition();
  EXPECT_EQ(to.x - from.x, c.moves ? kTiles * gNubrane.tileWidth + 2 * gNubrane.tileWidth / 8 : 0);
  EXPECT_EQ(to.y, from.y);
  EXPECT_EQ(flame->GetCol(), c.moves ? 1 + kTiles + 1 : 1);
}

}  // namespace
}  // namespace nubrane_test
