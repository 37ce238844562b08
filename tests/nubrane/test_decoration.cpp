// Decorative objects: the picture and mirror of every kind and orientation,
// the pairs that show nothing, the sounds of kinds 7 and 8 when tapped and
// the cell they block.
#include "decoration.h"
#include "nubrane_fixture.h"

using namespace nubrane_test;

namespace {

class DecorationTest : public NubraneTest {
 protected:
  CDecoration* Take() { return static_cast<CDecoration*>(gNubrane.decorations->Take()); }
  static std::vector<UINT> Ids(CDrawDib* d) {
    UINT ids[8] = {};
    const UINT n = d->GetIds(ids);
    return std::vector<UINT>(ids, ids + n);
  }
};

enum Mirror { N, V, H };
struct Look {
  UINT picture;
  Mirror mirror;
};
// By kind, then orientation 0 to 3.
const Look kTable[9][4] = {
    {{0x0087019F, V}, {0x00820195, N}, {0x00820185, N}, {0x008701A9, H}},
    {{0x008701A0, V}, {0x00820196, N}, {0x00820186, N}, {0x008701AA, H}},
    {{0x008701A1, V}, {0x00820197, N}, {0x00820187, N}, {0x008701AB, H}},
    {{0x00820188, N}, {0x00820188, N}, {0x00820188, N}, {0x00820188, N}},
    {{0x00820189, N}, {0x00820189, N}, {0x00820189, N}, {0x00820189, N}},
    {{0x0082018A, N}, {0x0082018A, N}, {0x0082018A, N}, {0x0082018A, N}},
    {{0x008701A2, V}, {0x00820198, H}, {0x0082018B, N}, {0x008701AC, N}},
    {{0x008701A3, V}, {0x008701AD, H}, {0x0082018C, N}, {0x00820199, N}},
    {{0x0082018D, N}, {0x008701AE, H}, {0x008701A4, V}, {0x0082019A, N}},
};

WORD FlipOf(Mirror m) { return m == H ? 0x0001 : m == V ? 0x0100 : 0; }

TEST_F(DecorationTest, EveryKindAndOrientationShowsItsPictureAndMirror) {
  ASSERT_TRUE(Load(Grid({"....", "...."})));
  CDecoration* d = Take();
  ASSERT_NE(d, nullptr);
  for (int k = 0; k < 9; k++) {
    for (int o = 0; o < 4; o++) {
      SCOPED_TRACE("kind " + std::to_string(k) + " orientation " + std::to_string(o));
      d->Place(o, k % 2, o, k);
      EXPECT_TRUE(d->IsVisible());
      EXPECT_EQ(Ids(d), std::vector<UINT>{kTable[k][o].picture});
      EXPECT_EQ(d->GetFlip() & 0x0101, FlipOf(kTable[k][o].mirror));
      const POINT at = CellView(o, k % 2);
      EXPECT_EQ(d->GetPosition()->x, at.x);
      EXPECT_EQ(d->GetPosition()->y, at.y);
    }
  }
}

TEST_F(DecorationTest, PairsWithoutAPictureShowNothing) {
  ASSERT_TRUE(Load(Grid({"...."})));
  CDecoration* d = Take();
  ASSERT_NE(d, nullptr);
  struct Case {
    int kind, orientation;
    bool shown;
  };
  const Case cases[] = {{0, 4, false}, {2, 15, false}, {6, 4, false}, {8, 7, false}, {9, 0, false},
                        {12, 1, false}, {3, 9, true},  {5, 4, true},  {4, 15, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " orientation " + std::to_string(c.orientation));
    d->Place(0, 0, 0, 0);
    ASSERT_TRUE(d->IsVisible());
    d->Place(1, 0, c.orientation, c.kind);
    EXPECT_EQ(bool(d->IsVisible()), c.shown);
    if (c.shown) {
      EXPECT_EQ(Ids(d), std::vector<UINT>{kTable[c.kind][0].picture});
    }
  }
}

TEST_F(DecorationTest, ALevelPlacesDecorationsThatBlockTheirCellAndKindsSevenAndEightSound) {
  ASSERT_TRUE(Load(Grid({".h.i.a."}, {"...3..."})));
  ASSERT_EQ(InPlay(gNubrane.decorations), 3u);
  CDecoration* seven = static_cast<CDecoration*>(gNubrane.decorations->GetUsed(0));
  CDecoration* eight = static_cast<CDecoration*>(gNubrane.decorations->GetUsed(1));
  CDecoration* zero = static_cast<CDecoration*>(gNubrane.decorations->GetUsed(2));
  EXPECT_EQ(seven->GetKind(), 7);
  EXPECT_EQ(eight->GetKind(), 8);
  EXPECT_EQ(eight->GetOrientation(), 3);
  EXPECT_EQ(Ids(eight), std::vector<UINT>{kTable[8][3].picture});
  EXPECT_EQ(GetMapCell(1, 0)->tile, static_cast<CTile*>(seven));
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 0, 0);
  for (int q : {int(TILE_QUERY_WALK), int(TILE_QUERY_APPROACH)})
    EXPECT_FALSE(GetMapCell(1, 0)->tile->CanEnter(hero, q, 1, 0, 0));
  struct Case {
    CDecoration* piece;
    int col;
    std::vector<UINT> sounds;
  };
  const Case cases[] = {{seven, 1, {0x01850006}}, {eight, 3, {0x01850005}}, {zero, 5, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece->GetKind());
    TakeSounds();
    const POINT p = CellView(c.col, 0);
    TapView(p.x, p.y);
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

}  // namespace
