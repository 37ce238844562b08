// Decorative objects: what a level draws for every kind and orientation (the
// picture of the table, mirrored, on its cell), the pairs that show nothing,
// the sounds of kinds 7 and 8 when tapped and the cell they block.
#include <quarrin/dib_obj.h>
#include <quarrin/res_mgr.h>
#include <vt/headless.h>

#include "decoration.h"
#include "handheld_path.h"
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

// A picture's mirror as the drawing takes it.
UINT FlipOf(Mirror m) { return m == H ? 0x0001 : m == V ? 0x0100 : 0; }

// What a level draws for each kind and orientation (tile type 142 + kind in
// its grid, the orientation its parameter): the decoration stands on its
// cell's centre, and the screen differs from the bare floor just where the
// picture of the table above has pixels (read from the game's own resource
// file), mirrored as the table says.
TEST_F(DecorationTest, EveryKindAndOrientationDrawsItsPictureMirroredOnItsCell) {
  CResMgr pictures{NULL};
  ASSERT_TRUE(pictures.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Nubrane.kvd").c_str()));
  const int sw = int(CTitle::GetScreenWidth()), sh = int(CTitle::GetScreenHeight());
  auto screen = [&] {
    std::vector<DWORD> px(size_t(sw) * size_t(sh));
    for (int y = 0; y < sh; y++)
      for (int x = 0; x < sw; x++) px[size_t(y) * size_t(sw) + size_t(x)] = vt::headless::Pixel(x, y);
    return px;
  };
  ASSERT_TRUE(Load(Grid({"..."})));
  Run(20);
  const std::vector<DWORD> floor = screen();
  const POINT at = CellView(1, 0);
  for (int k = 0; k < 9; k++) {
    for (int o = 0; o < 4; o++) {
      SCOPED_TRACE("kind " + std::to_string(k) + " orientation " + std::to_string(o));
      ResetLevel();
      ASSERT_TRUE(Load(Grid({std::string(".") + char('a' + k) + "."}, {std::string("0") + char('0' + o) + "0"})));
      ASSERT_EQ(InPlay(gNubrane.decorations), 1u);
      CDecoration* d = static_cast<CDecoration*>(gNubrane.decorations->GetUsed(0));
      EXPECT_TRUE(d->IsVisible());
      EXPECT_EQ(d->GetPosition()->x, at.x);
      EXPECT_EQ(d->GetPosition()->y, at.y);
      Run(20);
      const std::vector<DWORD> shown = screen();
      CDibObj* picture = static_cast<CDibObj*>(pictures.Load(kTable[k][o].picture, NULL));
      ASSERT_NE(picture, nullptr);
      const UINT flip = FlipOf(kTable[k][o].mirror);
      tagRECT b;
      picture->GetBounds(b, flip);
      // Around the picture's mirrored bounds: its pixels changed, nothing else.
      int pixels = 0, drawn = 0, strays = 0;
      for (int y = at.y + b.top - 8; y < at.y + b.bottom + 8; y++) {
        for (int x = at.x + b.left - 8; x < at.x + b.right + 8; x++) {
          const POINT sp = ScreenOfView(x, y);
          if (sp.x < 0 || sp.y < 0 || sp.x >= sw || sp.y >= sh) continue;
          const size_t i = size_t(sp.y) * size_t(sw) + size_t(sp.x);
          const bool changed = shown[i] != floor[i];
          if (picture->GetPixel(x - at.x, y - at.y, flip)) {
            pixels++;
            drawn += changed;
          } else {
            strays += changed;
          }
        }
      }
      pictures.Free(kTable[k][o].picture, NULL);
      EXPECT_GT(pixels, 0);
      EXPECT_GE(drawn * 10, pixels * 9) << drawn << " of the picture's " << pixels << " pixels drawn";
      EXPECT_EQ(strays, 0) << "pixels drawn outside the picture";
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
