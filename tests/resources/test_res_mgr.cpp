// CResMgr on writer-made files: reference counts through loads and frees of
// single and composite records, failures that leave no references behind, and
// the most-recently-used object caches with the GDI brush, font and pen caches.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_list.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/gdi_cache.h>
#include <quarrin/res_mgr.h>
#include "res_fixture.h"

namespace {

// A manager that shows its entries' counts and records the ctx of every
// virtual Load and Free, nested ones included.
class ProbeMgr : public CResMgr {
 public:
  explicit ProbeMgr(CAudioLib* audio = NULL) : CResMgr(audio) {}
  void* Load(UINT id, void* ctx) override {
    loads++;
    if (ctx != expectCtx) badCtx++;
    return CResMgr::Load(id, ctx);
  }
  void* Free(UINT id, void* ctx) override {
    frees++;
    if (ctx != expectCtx) badCtx++;
    return CResMgr::Free(id, ctx);
  }
  UINT Refs(UINT index) const { return index < table.Size() ? table[index].references : 0xFFFF; }
  std::vector<UINT> AllRefs() const {
    std::vector<UINT> v;
    for (UINT i = 0; i < table.Size(); ++i) v.push_back(table[i].references);
    return v;
  }
  // Every entry with references has an object and every other one none.
  bool Consistent() const {
    for (UINT i = 0; i < table.Size(); ++i)
      if ((table[i].references > 0) != (table[i].object != NULL)) return false;
    return true;
  }
  int loads = 0, frees = 0, badCtx = 0;
  void* expectCtx = NULL;
};

class ResMgrTest : public resfix::TempDir {};

TEST_F(ResMgrTest, OpenAndClose) {
  kvd::Writer w(8);
  w.AddData({1, 2});
  const std::u16string path = Write(w);
  ProbeMgr m;
  EXPECT_FALSE(m.Open(u"\\no\\such\\file.kvd"));
  ASSERT_TRUE(m.Open(path.c_str()));
  EXPECT_FALSE(m.Open(path.c_str()));  // a table exists already
  EXPECT_EQ(m.GetNumResources(), 1u);
  EXPECT_EQ(m.GetHdrBitDepth(), 8);
  EXPECT_EQ(m.GetResType(0), RESTYPE_DATA);
  EXPECT_EQ(m.GetResType(1), RESTYPE_NONE);
  EXPECT_NE(m.Load(0, NULL), nullptr);
  EXPECT_EQ(m.Close(), FALSE);
  EXPECT_EQ(m.Load(0, NULL), nullptr);
  EXPECT_FALSE(m.IsLoaded(0));
  ASSERT_TRUE(m.Open(path.c_str()));  // closed managers open again
  EXPECT_FALSE(m.IsLoaded(0));
}

TEST_F(ResMgrTest, ReferencesOfASingleRecord) {
  kvd::Writer w;
  const uint32_t dib = w.AddDib(resfix::Dib8(4, 4));
  const uint32_t alias = w.AddAlias(dib);
  ProbeMgr m;
  ASSERT_TRUE(m.Open(Write(w).c_str()));
  m.Free(dib, NULL);  // not loaded: nothing changes
  EXPECT_EQ(m.Refs(dib), 0u);
  void* a = m.Load(dib, NULL);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(m.Load(dib, NULL), a);
  EXPECT_EQ(m.Refs(dib), 2u);
  m.Free(dib, NULL);
  EXPECT_TRUE(m.IsLoaded(dib));
  m.Free(dib, NULL);
  EXPECT_FALSE(m.IsLoaded(dib));
  EXPECT_TRUE(m.Consistent());

  // An alias counts on its target's entry.
  void* viaAlias = m.Load(alias, NULL);
  EXPECT_EQ(m.Refs(dib), 1u);
  EXPECT_EQ(m.GetObj(dib, NULL), viaAlias);
  EXPECT_EQ(m.Refs(dib), 1u);  // GetObj of a loaded entry adds nothing
  EXPECT_EQ(m.Refs(alias), 0u);
  EXPECT_TRUE(m.IsLoaded(alias));
  m.GetObj(alias, NULL);  // an alias's own entry never has an object: Load every time
  m.GetObj(alias, NULL);
  EXPECT_EQ(m.Refs(dib), 3u);
  m.Free(alias, NULL);
  EXPECT_EQ(m.Refs(dib), 2u);
  EXPECT_EQ(m.GetObj(m.GetNumResources(), NULL), nullptr);
  EXPECT_EQ(m.Load(m.GetNumResources(), NULL), nullptr);
}

// A bitmap whose last reference goes is unloaded as before, but what it
// decoded to stays for its next load (an animation's frames come and go), by
// its own id or an alias; the counts are those of a fresh load, and closing
// the file frees it (the sanitizer suite sees a leak otherwise).
TEST_F(ResMgrTest, AFreedBitmapIsTakenAgainByItsNextLoad) {
  kvd::Writer w;
  const uint32_t dib = w.AddDib(resfix::Dib8(4, 4));
  const uint32_t alias = w.AddAlias(dib);
  const std::u16string path = Write(w);
  ProbeMgr m;
  ASSERT_TRUE(m.Open(path.c_str()));
  void* first = m.Load(dib, NULL);
  ASSERT_NE(first, nullptr);
  m.Free(dib, NULL);
  EXPECT_FALSE(m.IsLoaded(dib));
  EXPECT_EQ(m.Refs(dib), 0u);
  EXPECT_TRUE(m.Consistent());
  EXPECT_EQ(m.Load(alias, NULL), first);
  EXPECT_EQ(m.Refs(dib), 1u);
  const CDibData* again = static_cast<CDibData*>(first);
  EXPECT_EQ(again->bounds.right - again->bounds.left, 4);
  m.Free(alias, NULL);
  EXPECT_FALSE(m.IsLoaded(dib));
  EXPECT_FALSE(m.Close());
  ASSERT_TRUE(m.Open(path.c_str()));
  EXPECT_NE(m.Load(dib, NULL), nullptr);
  EXPECT_EQ(m.Refs(dib), 1u);
}

// Loads and frees of composites pass their references on to the members; the
// table shows the counts of every entry after each step.
TEST_F(ResMgrTest, CompositesCountTheirMembers) {
  kvd::Writer w;
  const uint32_t a = w.AddDib(resfix::Dib8(4, 4, -10, 0));  // 0
  const uint32_t b = w.AddDib(resfix::Dib8(2, 6, 10, 5));   // 1
  const uint32_t data = w.AddData({1, 2, 3});                // 2
  const uint32_t ref = w.AddDibRef(a, 20, 30);               // 3
  const uint32_t list = w.AddDibList({a, b, ref});           // 4
  kvd::TileHeader th;
  th.cols = 2;
  th.rows = 1;
  th.tileWidth = th.tileHeight = 8;
  const uint32_t tile = w.AddDibTile(th, {b, 0});            // 5: the empty cell loads record 0
  const uint32_t group = w.AddGroup({data, list});           // 6
  const uint32_t groupex = w.AddGroupEx({a, a}, {1, 2, 3});  // 7
  const uint32_t alias = w.AddAlias(list);                   // 8
  using V = std::vector<UINT>;
  ProbeMgr m;
  int token = 0;
  m.expectCtx = &token;
  ASSERT_TRUE(m.Open(Write(w).c_str()));
  struct Step {
    bool load;
    uint32_t id;
    V refs;  // entries 0 to 8 after the step
  } steps[] = {
      {true, ref, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {true, list, {2, 1, 0, 2, 1, 0, 0, 0, 0}},
      {true, tile, {3, 2, 0, 2, 1, 1, 0, 0, 0}},
      {true, group, {3, 2, 1, 2, 2, 1, 1, 0, 0}},
      {true, groupex, {5, 2, 1, 2, 2, 1, 1, 1, 0}},
      {true, alias, {5, 2, 1, 2, 3, 1, 1, 1, 0}},
      {false, list, {5, 2, 1, 2, 2, 1, 1, 1, 0}},
      {false, alias, {5, 2, 1, 2, 1, 1, 1, 1, 0}},
      {false, group, {4, 1, 0, 1, 0, 1, 0, 1, 0}},
      {false, tile, {3, 0, 0, 1, 0, 0, 0, 1, 0}},
      {false, groupex, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {false, ref, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {false, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.load) {
      EXPECT_NE(m.Load(s.id, &token), nullptr) << "step " << i;
    } else {
      EXPECT_EQ(m.Free(s.id, &token), nullptr);
    }
    EXPECT_EQ(m.AllRefs(), s.refs) << "step " << i;
    EXPECT_TRUE(m.Consistent()) << "step " << i;
  }
  EXPECT_EQ(m.badCtx, 0);
  EXPECT_EQ(m.loads, 6 + 10);  // the nested loads went through the virtual operation too
  EXPECT_EQ(m.frees, 7 + 10);
}

TEST_F(ResMgrTest, CompositeObjects) {
  kvd::Writer w;
  const uint32_t a = w.AddDib(resfix::Dib8(4, 4, -10, 0));
  const uint32_t b = w.AddDib(resfix::Dib8(2, 6, 10, 5));
  const uint32_t ref = w.AddDibRef(a, 20, 30);
  const uint32_t list = w.AddDibList({a, b, ref});
  kvd::TileHeader th;
  th.cols = 2;
  th.rows = 2;
  th.tileWidth = th.tileHeight = 8;
  // Record 0 goes into a cell only through an id with more than its index.
  const uint32_t tile = w.AddDibTile(th, {0, b, 0, kvd::MakeId(0, kvd::RESTYPE_DIB, a)});
  ProbeMgr m;
  ASSERT_TRUE(m.Open(Write(w).c_str()));

  CDibData* da = static_cast<CDibData*>(m.Load(a, NULL));
  CDibData* placed = static_cast<CDibData*>(m.Load(ref, NULL));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->surface, da->surface);  // shared, not copied
  EXPECT_FALSE(placed->ownsSurface);
  EXPECT_EQ(placed->anchor.x, 20);
  EXPECT_EQ(placed->anchor.y, 30);
  EXPECT_EQ(placed->bounds.left, 18);
  EXPECT_EQ(placed->bounds.bottom, 32);

  CDibList* l = static_cast<CDibList*>(static_cast<CDibObj*>(m.Load(list, NULL)));
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->members.Size(), 3u);
  EXPECT_EQ(l->GetDib(0), static_cast<CDibObj*>(da));
  EXPECT_EQ(l->GetDib(2), static_cast<CDibObj*>(placed));
  // a: x -12..-8, y -2..2; b: 9..11, 2..8; ref: 18..22, 28..32.
  EXPECT_EQ(l->bounds.left, -12);
  EXPECT_EQ(l->bounds.top, -2);
  EXPECT_EQ(l->bounds.right, 22);
  EXPECT_EQ(l->bounds.bottom, 32);

  CDibTile* t = static_cast<CDibTile*>(static_cast<CDibObj*>(m.Load(tile, NULL)));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetDib(0), nullptr);
  ASSERT_NE(t->GetDib(1), nullptr);
  EXPECT_EQ(t->GetDib(1)->surface, static_cast<CDibData*>(m.GetObj(b, NULL))->surface);
  EXPECT_NE(t->GetDib(3), nullptr);
  m.FreeAll(NULL);
  EXPECT_EQ(m.AllRefs(), std::vector<UINT>(m.GetNumResources(), 0));
  EXPECT_TRUE(m.Consistent());
}

// Composites that cannot be built fail and leave every count as it was.
TEST_F(ResMgrTest, FailedBuildsLeaveNoReferences) {
  kvd::Writer w;
  const uint32_t a = w.AddDib(resfix::Dib8(4, 4));               // 0
  const uint32_t pal = w.AddPalette({{1, 2, 3, 0}});             // 1
  const uint32_t snd = w.AddSound(resfix::Pcm8(8));              // 2 (no audio: never loads)
  const uint32_t aliasA = w.AddAlias(a);                         // 3
  kvd::TileHeader th;
  th.cols = 3;
  th.rows = 1;
  th.tileWidth = th.tileHeight = 4;
  const uint32_t tilePal = w.AddDibTile(th, {a, a, pal});        // member 2 is a palette
  const uint32_t tileAlias = w.AddDibTile(th, {a, aliasA, 0});   // an alias is no cell
  kvd::TileHeader small = th;
  small.cols = 1;
  const uint32_t tileOver = w.AddDibTile(small, {kvd::MakeId(0, kvd::RESTYPE_DIB, a)});
  const uint32_t listPal = w.AddDibList({a, pal});               // a palette is not drawable
  const uint32_t listSnd = w.AddDibList({a, a, snd});
  const uint32_t refPal = w.AddDibRef(pal, 0, 0);
  const uint32_t refList = w.AddDibRef(listPal, 0, 0);
  const uint32_t groupSnd = w.AddGroup({a, pal, snd});
  const uint32_t groupExBad = w.AddGroupEx({a, 60000});
  const uint32_t self = w.AddGroup({a, kvd::MakeId(0, 6, 13)});  // 13: contains itself
  const uint32_t loopA = w.AddDibList({a, 15});                  // 14 -> 15 -> 14
  const uint32_t loopB = w.AddDibList({kvd::MakeId(0, 8, 14)});  // 15
  const uint32_t selfRef = w.AddDibRef(16, 0, 0);                // 16: placed on itself
  ASSERT_EQ(self, 13u);
  ASSERT_EQ(loopA, 14u);
  ASSERT_EQ(loopB, 15u);
  ASSERT_EQ(selfRef, 16u);
  // The one-cell tile's grid is cut to no cells: its id has no cell to go to.
  resfix::Bytes image = Image(w);
  const size_t tileRec = resfix::Get32(image, resfix::KeyAt(1)) + resfix::Get32(image, resfix::DirAt(tileOver));
  resfix::Set16(image, tileRec + 4, 0);
  ProbeMgr m;
  ASSERT_TRUE(m.Open(WriteBytes(image).c_str()));
  ASSERT_NE(m.Load(a, NULL), nullptr);  // a count to keep
  const std::vector<UINT> before = m.AllRefs();
  for (uint32_t id : {tilePal, tileAlias, tileOver, listPal, listSnd, refPal, refList, groupSnd, groupExBad, self,
                      loopA, loopB, selfRef}) {
    EXPECT_EQ(m.Load(id, NULL), nullptr) << id;
    EXPECT_EQ(m.AllRefs(), before) << id;
    EXPECT_TRUE(m.Consistent()) << id;
  }
  EXPECT_EQ(m.Refs(a), 1u);

  // LoadList stops at the first failure and frees what it loaded.
  const UINT ids[] = {a, pal, snd, a};
  EXPECT_FALSE(m.LoadList(ids, 4, NULL));
  EXPECT_EQ(m.AllRefs(), before);
  EXPECT_TRUE(m.LoadList(ids, 2, NULL));
  EXPECT_EQ(m.Refs(a), 2u);
  EXPECT_EQ(m.Refs(pal), 1u);
  EXPECT_EQ(m.FreeList(ids, 2, NULL), FALSE);
  EXPECT_TRUE(m.LoadList(ids, 0, NULL));
  EXPECT_EQ(m.AllRefs(), before);

  // LoadAll stops at the sound; what it loaded stays loaded.
  EXPECT_FALSE(m.LoadAll(NULL));
  EXPECT_EQ(m.Refs(a), 2u);
  EXPECT_EQ(m.Refs(pal), 1u);
  EXPECT_EQ(m.Refs(snd), 0u);
}

TEST_F(ResMgrTest, SoundsAreDeletedOnceOnClose) {
  kvd::Writer w;
  const uint32_t s = w.AddSound(resfix::Pcm8(32));
  const uint32_t alias = w.AddAlias(s);
  const uint32_t group = w.AddGroup({s, alias});
  CAudioLib audio(NULL);
  ProbeMgr m(&audio);
  ASSERT_TRUE(m.Open(Write(w).c_str()));
  CAudioSnd* snd = static_cast<CAudioSnd*>(m.Load(s, NULL));
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(snd->id, s);
  EXPECT_EQ(m.Load(alias, NULL), snd);
  EXPECT_NE(m.Load(group, NULL), nullptr);
  EXPECT_EQ(m.Refs(s), 4u);
  m.Close();  // the sanitizer build sees a double delete or a leak
  ASSERT_TRUE(m.Open(Write(w).c_str()));
  // Made through an alias, the sound answers to the id it was asked for (its
  // user frees it under that id).
  const UINT asked = kvd::MakeId(3, kvd::RESTYPE_ALIAS, alias);
  CAudioSnd* viaAlias = static_cast<CAudioSnd*>(m.Load(asked, NULL));
  ASSERT_NE(viaAlias, nullptr);
  EXPECT_EQ(viaAlias->id, asked);
  EXPECT_EQ(m.Load(s, NULL), viaAlias);  // the audio survives Close: the destructor deletes this one
}

// ---- object caches ----

// A cache of ints that records what it creates and deletes; like every
// derived cache it empties itself in its own destructor.
class IntCache : public CObjCache {
 public:
  IntCache(UINT capacity, std::vector<std::string>* log) : CObjCache(capacity, 4), log_(log) {}
  ~IntCache() { Empty(); }
  void* create_object(const void* key) override {
    int k;
    std::memcpy(&k, key, 4);
    if (k < 0) return NULL;
    log_->push_back("new " + std::to_string(k));
    return reinterpret_cast<void*>(intptr_t(k + 1000));
  }
  void delete_object(void* object) override {
    log_->push_back("del " + std::to_string(intptr_t(object) - 1000));
  }

 private:
  std::vector<std::string>* log_;
};

TEST(ObjCache, MostRecentlyUsedEviction) {
  std::vector<std::string> log;
  {
    IntCache c(3, &log);
    const int keys[] = {1, 2, 3, 1, 4, 2, 5, -1, 1, 1};
    for (int k : keys) {
      void* o = c.Select(&k);
      EXPECT_EQ(o, k < 0 ? nullptr : reinterpret_cast<void*>(intptr_t(k + 1000))) << k;
    }
  }
  // 1 is moved up when asked again, so 2 goes first, then 3; the failed key
  // caches nothing; the destructor deletes the rest, oldest first.
  const std::vector<std::string> want = {"new 1", "new 2", "new 3", "new 4", "del 2", "new 2", "del 3",
                                         "new 5", "del 1", "new 1", "del 4", "del 2", "del 5", "del 1"};
  EXPECT_EQ(log, want);
}

bool Alive(HGDIOBJ o) { return GetObjectW(o, 0, NULL) != 0; }

GDIBRUSHKEY Brush(DWORD kind, COLORREF color, DWORD junk = 0) { return {kind, color, junk}; }

TEST(GdiCache, BrushesRedGreenRedBlue) {
  HGDIOBJ red, green, blue;
  {
    CGdiBrushCache c(2);
    GDIBRUSHKEY r = Brush(0, RGB(255, 0, 0)), g = Brush(0, RGB(0, 255, 0)), b = Brush(0, RGB(0, 0, 255));
    red = c.Select(&r);
    green = c.Select(&g);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(green, nullptr);
    EXPECT_NE(red, green);
    EXPECT_EQ(c.Select(&r), red);
    blue = c.Select(&b);
    ASSERT_NE(blue, nullptr);
    EXPECT_FALSE(Alive(green));  // the oldest went when blue came
    EXPECT_TRUE(Alive(red));
    EXPECT_EQ(c.Select(&r), red);
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectW(blue, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(0, 0, 255));
    // The unread word is part of the key all the same.
    GDIBRUSHKEY r2 = Brush(0, RGB(255, 0, 0), 7);
    HGDIOBJ red2 = c.Select(&r2);
    EXPECT_NE(red2, red);
    GDIBRUSHKEY bad = Brush(2, 0);
    EXPECT_EQ(c.Select(&bad), nullptr);
    blue = red2;
  }
  EXPECT_FALSE(Alive(red));  // the cache's destructor deleted what it held
  EXPECT_FALSE(Alive(blue));
}

TEST(GdiCache, TheNullBrushIsNeverDeleted) {
  HGDIOBJ null = GetStockObject(NULL_BRUSH);
  HGDIOBJ red;
  {
    CGdiBrushCache c(1);
    GDIBRUSHKEY n = Brush(1, 0), r = Brush(0, RGB(255, 0, 0));
    EXPECT_EQ(c.Select(&n), null);
    red = c.Select(&r);  // evicts the null brush
    EXPECT_TRUE(Alive(null));
    EXPECT_EQ(c.Select(&n), null);  // evicts red
    EXPECT_FALSE(Alive(red));
  }
  EXPECT_TRUE(Alive(null));
}

TEST(GdiCache, SelectIntoADeviceContext) {
  HDC dc = CreateCompatibleDC(NULL);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ stock = GetStockObject(BLACK_PEN);
  HGDIOBJ original = SelectObject(dc, stock);
  {
    CGdiPenCache c(4);
    LOGPEN a = {PS_SOLID, {1, 0}, RGB(1, 2, 3)}, b = {PS_SOLID, {2, 0}, RGB(1, 2, 3)};
    HGDIOBJ pa = c.Select(NULL, &a);  // no dc: the object itself, nothing selected
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(c.Select(dc, &a), stock);  // selected: the dc's previous pen
    HGDIOBJ pb = c.Select(NULL, &b);
    ASSERT_NE(pb, nullptr);
    EXPECT_NE(pb, pa);
    EXPECT_EQ(c.Select(dc, &b), pa);
    EXPECT_EQ(SelectObject(dc, original), pb);
  }
  DeleteDC(dc);
}

TEST(GdiCache, FontKeysAreRawBytes) {
  CGdiFontCache c(4);
  LOGFONTW f = {};
  f.lfHeight = 12;
  const char16_t name[] = u"Arial";
  std::memcpy(f.lfFaceName, name, sizeof name);
  LOGFONTW g = f;
  g.lfFaceName[10] = u'x';  // after the terminator: no one reads it, yet a different key
  HGDIOBJ a = c.Select(&f);
  ASSERT_NE(a, nullptr);
  HGDIOBJ b = c.Select(&g);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(c.Select(&f), a);
}

}  // namespace
