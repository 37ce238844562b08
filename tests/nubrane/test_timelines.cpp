// The furniture's fire as it runs, held against the table of what each
// burn state shows on the piece's flame sprite: the sound each state starts
// with, the mirror of the orientation, the frames and their times, from the
// ignition, the burn timer's tick and the jet's contact that start them.
#include <algorithm>

#include "script_timeline.h"
#include "test_furniture.h"

namespace nubrane_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

struct FireCase {
  const char* name;
  char kind;  // D desk, F file cabinet, B waste basket
  int orientation;
  UINT smallSound;
  UINT small;     // first of the five small frames
  UINT bigStart;  // first of the desk's five start frames (0: none)
  UINT big;       // first of the five big frames
  UINT bigOut;    // first of the five frames of the big put-out
};

constexpr UINT kSmall = 0x01850007, kBig = 0x01850008, kOut = 0x01850009;

const FireCase kFireCases[] = {
    {"Desk0", 'D', 0, kSmall, 0x0082006D, 0x00820077, 0x0082007C, 0x00820081},
    {"Desk1", 'D', 1, kSmall, 0x00820086, 0x00820090, 0x00820095, 0x0082009A},
    {"Desk2", 'D', 2, kSmall, 0x0082006D, 0x00820077, 0x0082007C, 0x00820081},
    {"Desk3", 'D', 3, kSmall, 0x00820086, 0x00820090, 0x00820095, 0x0082009A},
    {"Cabinet0", 'F', 0, kSmall, 0x008700A0, 0, 0x008200AA, 0x008200AF},
    {"Cabinet1", 'F', 1, kSmall, 0x008700B4, 0, 0x008200BE, 0x008200C3},
    {"Cabinet2", 'F', 2, kSmall, 0x008700A0, 0, 0x008200AA, 0x008200AF},
    {"Cabinet3", 'F', 3, kBig, 0x008700B4, 0, 0x008200BE, 0x008200C3},
    {"Basket0", 'B', 0, kSmall, 0x008700A0, 0, 0x008200AA, 0x008200AF},
    {"Basket1", 'B', 1, kSmall, 0x008700B4, 0, 0x008200BE, 0x008200C3},
    {"Basket2", 'B', 2, kSmall, 0x008700A0, 0, 0x008200AA, 0x008200AF},
    {"Basket3", 'B', 3, kBig, 0x008700B4, 0, 0x008200BE, 0x008200C3},
};

class FireTimeline : public FurnitureTest, public ::testing::WithParamInterface<FireCase> {
 protected:
  tl::Watch NewWatch() {
    return tl::OnTheClock([this] { return TakeSounds(); });
  }
  CFurniture* PutKind(char kind, int o) {
    if (kind == 'D') return PutDeskWith(false, 3, 2, o);
    if (kind == 'F') return PutCabinet(3, 2, o);
    return PutBasket(3, 2, o);
  }
};

INSTANTIATE_TEST_SUITE_P(Pieces, FireTimeline, ::testing::ValuesIn(kFireCases),
                         [](const ::testing::TestParamInfo<FireCase>& i) { return std::string(i.param.name); });

// Lit: the small fire's sound and its endless loop; the tick: the big
// fire's sound (a desk's start frames once) and its loop; the jet's contact:
// the put-out sound, its five quick frames and the flames hidden.
TEST_P(FireTimeline, IgnitionTickAndJetPlayTheStatesScriptsWithTheirSoundsFramesAndTimes) {
  const FireCase& c = GetParam();
  CFurniture* piece = PutKind(c.kind, c.orientation);
  ASSERT_NE(piece, nullptr);
  Run(20);
  TakeSounds();
  tl::Watch watch = NewWatch();
  watch.Sprite("flame", piece->GetFlameSprite());

  // Small, watched for two passes of its loop and a little.
  constexpr int kSmallMs = 2 * 5 * 250 + 40;
  watch.Act([&] { ASSERT_TRUE(piece->OnEvent(TILE_EV_IGNITE)); });
  watch.Run(kSmallMs);
  std::vector<Rec> lit = {Sound(c.smallSound)};
  if (c.orientation == 1) lit.push_back(Mark("flame mirrored"));
  const std::vector<tl::Seen> small = tl::Join(
      {tl::Expected("flame", lit, 1, -1, kFirstPass),
       tl::Expected("flame", {Frames(c.small, c.small + 4, 250)}, 3, kSmallMs, kFirstPass)});

  // Big, from the burn timer's tick.
  const int tick = watch.Now();
  constexpr int kBigMs = 2 * 5 * 250 + 40;
  watch.Act([&] { piece->OnCommand(CMD_BURN_TICK, 0); });
  EXPECT_EQ(piece->GetBurnState(), BURN_BIG);
  watch.Run(kBigMs);
  std::vector<Rec> bigScript;
  if (c.bigStart) bigScript.push_back(Frames(c.bigStart, c.bigStart + 4, 250));
  const std::vector<UINT> smallLast = {c.small + 4};
  const std::vector<tl::Seen> big =
      tl::Join({tl::Expected("flame", {Sound(kBig)}, 1, -1, tick + kFirstPass),
                tl::Expected("flame", bigScript, 1, tick + kBigMs, tick + kFirstPass, smallLast),
                tl::Expected("flame", {Frames(c.big, c.big + 4, 250)}, 3, tick + kBigMs,
                             tick + kFirstPass + (c.bigStart ? 5 * 250 : 0), {c.bigStart ? c.bigStart + 4 : c.small + 4})});

  // Put out by the jet aimed at it.
  JetOn(piece);
  const int hit = watch.Now();
  watch.Act([&] { Aim(piece); });
  EXPECT_EQ(piece->GetBurnState(), BURN_NONE);
  watch.Run(600);
  const std::vector<tl::Seen> out = tl::Expected(
      "flame", {Sound(kOut), Frames(c.bigOut, c.bigOut + 4, 83), Hide()}, 1, -1, hit + kFirstPass);

  // The flame sprite is shown as the fire starts, before its first frame:
  // a sprite with no picture yet, nothing to see.
  std::vector<tl::Seen> got = watch.Got();
  got.erase(std::remove_if(got.begin(), got.end(), [](const tl::Seen& s) { return s.what == "flame show"; }),
            got.end());
  EXPECT_TRUE(tl::SameRun(tl::Join({small, big, out}), got));
}

}  // namespace
}  // namespace nubrane_test
