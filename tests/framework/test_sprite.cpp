// Sprite elements on the headless backend: the constructor forms, a missing
// resource, cell indexes of group members, hidden and paused scripts, picking
// by flags, text set-up and shapes, all checked on the view's pixels.

#include "elements_fixture.h"

#include <quarrin/gdi_cache.h>

#include <algorithm>
#include <tuple>

namespace elements_c {
namespace {

// Drives the sprite elements through creation, scripts, picking and drawing, and judges them by
// the view's pixels and by what their getters return. Tests build messages with SetIds or Walk and
// make elements through Make, or through new and CElement::Create where the state in between
// matters. Scripts advance while a test calls Run or Service; many other changes are read back
// from Surface at once. Whether something is drawn is decided against the background colour that
// the fixture samples before a test adds its elements.
QUEUEMSG SetIds(UINT id, UINT ms) {
  QUEUEMSG m{};
  m.dibSetIds.opcode = QM_DIB_SETIDS;
  m.dibSetIds.ms = ms;
  m.dibSetIds.n = 1;
  m.dibSetIds.ids[0] = id;
  return m;
}

// Shows the group's first cell, then steps 5 pixels to the right every 50 ms,
// endlessly.
struct Walk {
  // The script array points at these members of the same object, so a copied Walk would still
  // point into the one it was copied from.
  QUEUEMSG ids{}, loop{}, offset{}, wait{}, end{};
  QUEUEMSG* script[5];
  Walk() {
    ids = SetIds(0, 0);
    loop.loop = {QM_LOOP, 0};
    offset.offset = {QM_OFFSET, 5, 0, 1, 0};
    wait.wait = {QM_WAIT, 50};
    end.endLoop = {QM_ENDLOOP};
    script[0] = &ids;
    script[1] = &loop;
    script[2] = &offset;
    script[3] = &wait;
    script[4] = &end;
  }
};

class Sprites : public ElementTest {
 protected:
  // Create hands back null when an element can't be set up, and the cast keeps that null, so
  // callers check the result before using it.
  template <class T>
  T* Make(T* e) {
    return static_cast<T*>(CElement::Create(e));
  }
  int X(CDrawObj* d) const { return d->GetPosition()->x; }
  // Lit pixels of the view within r (scene coordinates).
  int Lit(const RECT& r) const {
    // Right and bottom are exclusive, as in Windows rectangles: left 0 and right 10 cover columns
    // 0 to 9, and an empty rectangle counts 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) n += Surface(x, y) != background;
    return n;
  }
  void SetUp() override {
    ElementTest::SetUp();
    // Sampled after the base set-up and before the test body runs, while no sprite of the test can
    // cover the origin. Sampling later could take a sprite's colour for the background.
    background = Surface(0, 0);
  }
  WORD background = 0;
};

TEST_F(Sprites, EachConstructorFormShowsWhatItWasGiven) {
  // Without a cell: shown, but with nothing to draw.
  CESprite* plain = Make(new CESprite(Root(), art.group, 0, 0, 10, 7, EF_PICKABLE));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetClassID(), 0x20102u);
  EXPECT_EQ(plain->GetID(), 7);
  EXPECT_EQ(plain->GetParentElement(), Root());
  // A base part can lie at another address than the whole object, so the expected pointers are
  // written as casts. The two checks after these go the other way, from a base pointer back to the
  // element.
  EXPECT_EQ(plain->GetAnimObj(), static_cast<CAnimObj*>(plain));
  EXPECT_EQ(plain->GetDrawObj(), static_cast<CDrawObj*>(static_cast<CDrawDib*>(plain)));
  EXPECT_EQ(ViewElementFromAnimObj(plain), plain);
  EXPECT_EQ(CViewElement::FromDrawObj(plain->GetDrawObj()), plain);
  UINT ids[8];
  EXPECT_EQ(plain->GetIds(ids), 0u);
  EXPECT_EQ(plain->GetCellIndex(), ~0u);
  EXPECT_EQ(Surface(0, 0), background);

  // A cell by its place in the group, and one by its full id.
  CESprite* byPlace = Make(new CESprite(Root(), art.group, 30, 40, 10, 1, 0, 2u));
  CESprite* byId = Make(new CESprite(Root(), art.group, -30, 40, 10, 2, 0, art.members[1]));
  ASSERT_NE(byPlace, nullptr);
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(Surface(30, 40), Art::kWhite);
  EXPECT_EQ(Surface(-30, 40), Art::kBlue);
  EXPECT_EQ(byPlace->GetCellIndex(), 2u);
  EXPECT_EQ(byId->GetCellIndex(), 1u);

  // The script form runs its script from the constructor on.
  QUEUEMSG show = SetIds(3, 0);
  QUEUEMSG* script[] = {&show};
  CESprite* scripted = new CESprite(Root(), art.group, 0, -50, 10, 3, 0, script, 1);
  // Looked at between constructor and Create, which is why Make isn't used here. The script may
  // still be waiting in the queue or may already have set its one cell; both count as started.
  EXPECT_TRUE(scripted->InQueue() || scripted->GetIds(ids) == 1);
  ASSERT_EQ(CElement::Create(scripted), scripted);
  Service();
  EXPECT_EQ(Surface(0, -50), Art::kYellow);
  EXPECT_EQ(scripted->GetCellIndex(), 3u);

  // The still form with a cell, and AnimateList layering two cells.
  CEDrawSprite* still = Make(new CEDrawSprite(Root(), art.group, 60, 0, 10, 4, 0, 0u));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->GetAnimObj(), nullptr);
  EXPECT_EQ(Surface(60, 0), Art::kGreen);
  // The first argument is the number of ids that follow, and the later id is drawn on top. Centred
  // on x 60, the 10 x 10 picture starts at 55 and the 8 x 8 one at 56, so the corner (55, -5)
  // belongs to the lower picture alone.
  still->AnimateList(2, art.members[0], art.single);
  EXPECT_EQ(still->GetIds(ids), 2u);
  EXPECT_EQ(Surface(60, 0), Art::kRed);     // the 8 x 8 bitmap over
  EXPECT_EQ(Surface(55, -5), Art::kGreen);  // the 10 x 10 one
  plain->AnimateList(1, 1u);
  EXPECT_EQ(Surface(0, 0), Art::kBlue);

  // Speeds are stored as given.
  plain->SetSpeed(30, 40);
  UINT speed = 0, motion = 0;
  plain->GetSpeed(speed, motion);
  EXPECT_EQ(speed, 30u);
  EXPECT_EQ(motion, 40u);
}

TEST_F(Sprites, AMissingResourceFailsCreateAndTransfer) {
  EXPECT_EQ(CElement::Create(new CESprite(Root(), art.missing, 0, 0, 10, 1, 0)), nullptr);
  EXPECT_EQ(CElement::Create(new CESprite(Root(), art.missing, 0, 0, 10, 1, 0, 0u)), nullptr);
  EXPECT_EQ(CElement::Create(new CEDrawSprite(Root(), art.missing, 0, 0, 10, 1, 0)), nullptr);
  // A failed Create must also take its element out of the tree; a null result alone wouldn't show
  // that.
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);

  Walk walk;
  CESprite* s = Make(new CESprite(Root(), art.group, 0, 0, 10, 1, 0, 0u));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Transfer(art.missing, walk.script, 5, TRUE));
  EXPECT_FALSE(s->InQueue());
  // A failed Transfer isn't a full rollback: the new resource id is kept and the script isn't
  // queued, while the pixels still come from the old resource. A later Transfer to a good resource
  // starts the script normally.
  EXPECT_EQ(s->GetResourceID(), art.missing);
  EXPECT_EQ(Surface(0, 0), Art::kGreen);  // the old picture stays

  EXPECT_TRUE(s->Transfer(art.group, walk.script, 5, TRUE));
  EXPECT_TRUE(s->InQueue());
  // A length of 0 counts as having no script, even though the pointer is valid and the resource
  // exists.
  EXPECT_FALSE(s->Transfer(art.group, walk.script, 0, TRUE));  // no script
}

TEST_F(Sprites, CellIndexCountsFromTheGroupRecord) {
  struct Case {
    UINT resid;
    UINT cell;
    UINT index;
  };
  // A place and a full id lead to the same index: members[2] gives 2, just as place 3 gives 3. The
  // value ~0u serves both as the request for no cell and as the answer that there is no index.
  const Case cases[] = {
      {art.group, 0, 0},
      {art.group, 3, 3},
      {art.group, art.members[2], 2},
      {art.group, ~0u, ~0u},          // nothing shown
      {art.single, art.single, ~0u},  // a single bitmap is no group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    CESprite* s = Make(new CESprite(Root(), c.resid, 0, 0, 10, 1, 0, c.cell));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCellIndex(), c.index);
    delete s;
  }
}

TEST_F(Sprites, AHiddenSpriteNeverReachesTheScreenBeforeItIsShown) {
  // The result is dropped on purpose: the call starts the count afresh, so the later checks see
  // just the presents since the previous call.
  Presents();
  CESprite* s = new CESprite(Root(), art.group, 0, 0, 10, 1, EF_HIDDEN, 0u);
  EXPECT_FALSE(s->IsVisible());
  EXPECT_EQ(Surface(0, 0), background);
  ASSERT_EQ(CElement::Create(s), s);
  EXPECT_FALSE(s->IsVisible());
  EXPECT_EQ(Surface(0, 0), background);
  EXPECT_EQ(Presents(), 0);

  // Its cell was taken all the same: showing draws it.
  s->Show(TRUE);
  EXPECT_TRUE(s->IsVisible());
  EXPECT_EQ(Surface(0, 0), Art::kGreen);
  EXPECT_GT(Presents(), 0);

  CEDrawSprite* still = new CEDrawSprite(Root(), art.group, 40, 0, 10, 1, EF_HIDDEN, 1u);
  ASSERT_EQ(CElement::Create(still), still);
  EXPECT_EQ(Surface(40, 0), background);
  // The count was restarted by the check after Show, so this covers the hidden still sprite alone.
  EXPECT_EQ(Presents(), 0);
}

TEST_F(Sprites, HidingStopsTheScriptAndPausingHoldsIt) {
  Walk walk;
  // Hidden from the start: the script never runs.
  CESprite* hidden = Make(new CESprite(Root(), art.group, 0, 0, 10, 1, EF_HIDDEN, walk.script, 5));
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->InQueue());

  CESprite* walker = Make(new CESprite(Root(), art.group, 0, 0, 10, 2, 0, walk.script, 5));
  CESprite* held = Make(new CESprite(Root(), art.group, 0, 20, 10, 3, 0, walk.script, 5));
  CESprite* bornPaused = Make(new CESprite(Root(), art.group, 0, 40, 10, 4, EF_PAUSED, walk.script, 5));
  ASSERT_TRUE(walker && held && bornPaused);
  EXPECT_TRUE(walker->InQueue());
  EXPECT_TRUE(static_cast<CAnimObj*>(bornPaused)->IsPaused());

  // Paused before any time is run, so the script has had no chance to move the sprite and its x
  // must stay exactly 0.
  held->Pause(TRUE);
  EXPECT_TRUE(held->IsPaused());
  // The element and its animation base are asked separately; pausing the element has to reach the
  // base that plays the script.
  EXPECT_TRUE(static_cast<CAnimObj*>(held)->IsPaused());
  Run(500);
  EXPECT_EQ(X(hidden), 0);
  // 500 ms at one step of 5 pixels per 50 ms makes about 10 steps, or 50 pixels. The limit of 40
  // leaves room for two steps that the timing may lose.
  EXPECT_GE(X(walker), 40);
  EXPECT_EQ(X(held), 0);
  EXPECT_EQ(X(bornPaused), 0);

  // Hiding stops; showing again shows the last frame without running on.
  walker->Show(FALSE);
  EXPECT_FALSE(walker->InQueue());
  EXPECT_FALSE(walker->IsVisible());
  // Taken after hiding, so both waits are measured against it. A script that still ran would move
  // the sprite by about 30 pixels in either of them.
  const int stoppedAt = X(walker);
  Run(300);
  walker->Show(TRUE);
  Run(300);
  EXPECT_TRUE(walker->IsVisible());
  EXPECT_FALSE(walker->InQueue());
  EXPECT_EQ(X(walker), stoppedAt);
  EXPECT_EQ(Surface(stoppedAt, 0), Art::kGreen);

  // Resuming goes on.
  held->Pause(FALSE);
  bornPaused->Pause(FALSE);
  Run(500);
  EXPECT_GE(X(held), 40);
  EXPECT_GE(X(bornPaused), 40);
}

TEST_F(Sprites, ASpriteMadeUnderAPausedParentHoldsItsScriptUntilTheParentResumes) {
  Walk walk;
  CElement* parent = static_cast<CElement*>(CElement::Create(new CElement(Root(), 0, 0)));
  ASSERT_NE(parent, nullptr);
  // The parent is paused before the sprite exists, so the sprite has to pick the state up while it
  // is being made; no later Pause call tells it.
  parent->Pause(TRUE);
  CESprite* s = Make(new CESprite(parent, art.group, 0, 0, 10, 1, 0, walk.script, 5));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsPaused());
  EXPECT_TRUE(static_cast<CAnimObj*>(s)->IsPaused());
  Run(500);
  EXPECT_EQ(X(s), 0);
  parent->Pause(FALSE);
  EXPECT_FALSE(static_cast<CAnimObj*>(s)->IsPaused());
  Run(500);
  EXPECT_GE(X(s), 40);
}

TEST_F(Sprites, PickingFollowsTheFlags) {
  // A 12 x 12 bitmap with a transparent 4 x 4 hole about its centre.
  struct Case {
    UINT flags;
    bool onPixel, inHole, outside;
  };
  // The picture spans about -6 to 6, so (-5, -5) is on a pixel, (0, 0) in the hole and (20, 20)
  // outside. EF_PICKBOUNDS works without EF_PICKABLE and fills the hole; a hidden sprite needs
  // EF_PICKHIDDEN as well, and a disabled one isn't picked.
  const Case cases[] = {
      {0, false, false, false},
      {EF_PICKABLE, true, false, false},
      {EF_PICKBOUNDS, true, true, false},
      {EF_PICKABLE | EF_HIDDEN, false, false, false},
      {EF_PICKABLE | EF_PICKHIDDEN | EF_HIDDEN, true, false, false},
      {EF_PICKABLE | EF_DISABLED, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CEDrawSprite* s = Make(new CEDrawSprite(Root(), art.holey, 0, 0, 10, 1, c.flags, art.holey));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PtIn(-5, -5) != 0, c.onPixel);
    EXPECT_EQ(s->PtIn(0, 0) != 0, c.inHole);
    EXPECT_EQ(s->PtIn(20, 20) != 0, c.outside);
    POINT p = {-5, -5};
    // The scene's own search must agree with PtIn, since a sprite that accepts a point is of no
    // use if the scene doesn't find it.
    EXPECT_EQ(scene->ElementFromPoint(p) == s, c.onPixel);
    delete s;
  }
  CESprite* animated = Make(new CESprite(Root(), art.holey, 0, 0, 10, 1, EF_PICKABLE, art.holey));
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(animated->PtIn(-5, -5));
  EXPECT_FALSE(animated->PtIn(0, 0));
}

TEST_F(Sprites, TextSetUpShowsOnThePixels) {
  const COLORREF white = RGB(255, 255, 255);
  auto text = [&](UINT flags, UINT size, int y) {
    return Make(new CEDrawSpriteText(Root(), 0, y, 10, 1, flags, u"Wg", NULL, size, white));
  };
  CEDrawSpriteText* normal = text(0, 0, -100);
  CEDrawSpriteText* twelve = text(0, 12, -70);
  CEDrawSpriteText* big = text(0, 24, -40);
  ASSERT_TRUE(normal && twelve && big);
  // A size of 0 selects the default of 12, so this text and the one asked for at 12 must come out
  // equally high.
  EXPECT_EQ(normal->font.lfHeight, 12);
  auto height = [](CDrawObj* d) { return d->GetBounds()->bottom - d->GetBounds()->top; };
  EXPECT_EQ(height(normal), height(twelve));
  EXPECT_GT(height(big), height(normal));
  EXPECT_NE(normal->font.lfFaceName[0], 0);  // the system font's face

  // Alignment about the position: left, right, centred; left wins.
  struct Align {
    UINT flags;
    int edge;  // -1 starts at the position, 1 ends there, 0 centred
  };
  const Align aligns[] = {{TEXT_LEFT, -1}, {TEXT_RIGHT, 1}, {0, 0}, {TEXT_LEFT | TEXT_RIGHT, -1}};
  for (const Align& a : aligns) {
    SCOPED_TRACE(a.flags);
    CEDrawSpriteText* t = text(a.flags, 0, 0);
    ASSERT_NE(t, nullptr);
    const RECT& b = *t->GetBounds();
    if (a.edge < 0) {
      EXPECT_EQ(b.left, 0);
    } else if (a.edge > 0) {
      EXPECT_EQ(b.right, 0);
    } else {
      // An odd width can't be split evenly: 21 pixels may run from -10 to 11, which sums to 1.
      EXPECT_LE(std::abs(b.left + b.right), 1);
    }
    const RECT lit = {b.left, b.top, b.right, b.bottom};
    EXPECT_GT(Lit(lit), 0);
    delete t;
  }

  // Bold thickens the strokes, italic slants them, underline draws a line.
  auto pixels = [&](UINT flags) {
    CEDrawSpriteText* t = text(flags | TEXT_LEFT, 20, 80);
    EXPECT_NE(t, nullptr);
    const RECT b = *t->GetBounds();
    std::vector<WORD> out;
    // The window is 40 pixels wide whatever the style, so the pixel lists of two styles can be
    // compared place by place even if their bounds differ in width.
    for (int y = b.top; y < b.bottom; y++)
      for (int x = b.left; x < b.left + 40; x++) out.push_back(Surface(x, y));
    int fullRow = 0;
    for (int y = b.top; y < b.bottom; y++) {
      int row = 0;
      for (int x = b.left; x < b.right; x++) row += Surface(x, y) != background;
      // A row counts as full when nine tenths of it are lit: at a width of 22 that is 19 pixels.
      // Plain letters must give no such row, so one found with the underline flag comes from the
      // line.
      if (row >= (b.right - b.left) * 9 / 10) fullRow++;
    }
    const int count = int(out.size()) - int(std::count(out.begin(), out.end(), background));
    // Removed before the next style is drawn at the same position, or the old strokes would be
    // counted with the new ones.
    delete t;
    return std::make_tuple(out, count, fullRow);
  };
  const auto [plainPx, plainCount, plainRows] = pixels(0);
  const auto [boldPx, boldCount, boldRows] = pixels(TEXT_BOLD);
  const auto [italicPx, italicCount, italicRows] = pixels(TEXT_ITALIC);
  const auto [underPx, underCount, underRows] = pixels(TEXT_UNDERLINE);
  EXPECT_GT(plainCount, 0);
  EXPECT_GT(boldCount, plainCount);
  EXPECT_NE(italicPx, plainPx);
  EXPECT_EQ(plainRows, 0);
  EXPECT_GE(underRows, 1);

  // The animated form takes the same set-up.
  CESpriteText* animated = Make(new CESpriteText(Root(), 0, 0, 10, 1, TEXT_RIGHT | TEXT_BOLD, u"Wg", NULL, 0, white));
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->font.lfHeight, 12);
  EXPECT_EQ(animated->font.lfWeight, 700);
  EXPECT_EQ(animated->GetBounds()->right, 0);
  EXPECT_EQ(animated->GetAnimObj(), static_cast<CAnimObj*>(animated));
  EXPECT_EQ(animated->font.lfItalic, 0);
}

TEST_F(Sprites, RectanglesAndEllipsesShareTheScenesPensAndBrushes) {
  RECT r = {-10, -10, 10, 10};
  struct Case {
    bool animated;
    BOOL ellipse;
  };
  const Case cases[] = {{false, FALSE}, {false, TRUE}, {true, FALSE}, {true, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.animated << c.ellipse);
    // Both point at the same object through different bases: g reaches the pen, brush and shape,
    // and e is the element to delete. This lets the still and animated classes share the checks
    // below.
    CDrawGeom* g;
    CElement* e;
    if (c.animated) {
      CESpriteRect* s = Make(new CESpriteRect(Root(), 0, 0, 10, 1, 0, &r, c.ellipse));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->GetClassID(), 0x20105u);
      EXPECT_EQ(s->GetAnimObj(), static_cast<CAnimObj*>(s));
      g = s;
      e = s;
    } else {
      CEDrawSpriteRect* s = Make(new CEDrawSpriteRect(Root(), 0, 0, 10, 1, 0, &r, c.ellipse));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->GetClassID(), 0x20105u);
      g = s;
      e = s;
    }
    EXPECT_EQ(g->penCache, static_cast<CGdiCache*>(scene->GetPenCache()));
    EXPECT_EQ(g->brushCache, static_cast<CGdiCache*>(scene->GetBrushCache()));
    EXPECT_EQ(g->shape->kind, c.ellipse ? UINT(GEOM_ELLIPSE) : UINT(GEOM_RECTANGLE));
    g->pen.lopnColor = RGB(255, 0, 0);
    g->brush.lbColor = RGB(255, 0, 0);
    g->Update();
    EXPECT_NE(Surface(0, 0), background);
    // The corner tells the shapes apart: 9 * 9 + 9 * 9 is 162, more than the squared radius of
    // 100, so an ellipse leaves (-9, -9) untouched while a rectangle fills it.
    EXPECT_EQ(Surface(-9, -9) != background, !c.ellipse);
    EXPECT_EQ(Surface(20, 20), background);
    delete e;
    EXPECT_EQ(Surface(0, 0), background);
  }

  // The plain shape forms leave the shape to the game.
  CEDrawSpriteGeom* still = Make(new CEDrawSpriteGeom(Root(), 40, 40, 10, 1, 0));
  CESpriteGeom* animated = Make(new CESpriteGeom(Root(), -40, 40, 10, 1, 0));
  ASSERT_TRUE(still && animated);
  EXPECT_EQ(still->GetClassID(), 0x20102u);
  EXPECT_EQ(still->shape->kind, UINT(GEOM_NONE));
  EXPECT_EQ(animated->penCache, static_cast<CGdiCache*>(scene->GetPenCache()));
  animated->brush.lbColor = RGB(0, 0, 255);
  animated->pen.lopnColor = RGB(0, 0, 255);
  // The centre is relative to the sprite's position, so a circle about (0, 0) appears around (-40,
  // 40) in the scene. Pen and brush are set first, and Update then brings all three to the view.
  animated->Circle(0, 0, 5);
  animated->Update();
  EXPECT_NE(Surface(-40, 40), background);
}

}  // namespace
}  // namespace elements_c
