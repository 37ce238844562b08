// Resource keys and key maps: keys shared between maps, uses counted per id,
// records of other keys named by groups, dynamic resources, relative ids,
// binding with retry, and enumeration.

#include "machinery_fixture.h"

#include <telbor/search_path.h>

#include <quarrin/dib_obj.h>
#include <quarrin/draw_dib.h>

#include "kvd_writer.h"

#include <fstream>

namespace machinery {
namespace {

// Binds resource files written for each test to numbered keys of a map, then loads, finds and
// frees records by id while checking two levels: the map's use count and whether the shared key
// still holds the record. An id combines a key number, a type and an index, so the same record has
// different ids in maps that bind its file under different numbers. Objects registered at run time
// go through the same calls but are deleted at their last use. The fixture's files have to exist
// before a Bind, and ids that name key 1 resolve only once a file is bound there.
kvd::Dib Dib8(int w, int h) {
  std::vector<uint32_t> px;
  // The values rise along the diagonal from 1; a 4 by 3 bitmap runs from 1 to 1 + 3 + 2 = 6.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) px.push_back(uint32_t(1 + c + r));
  kvd::Dib d;
  EXPECT_TRUE(kvd::MakeDib(w, h, 0, 0, 8, px, false, false, 0, &d));
  return d;
}

// A bitmap object registered at run time; counts the living ones.
class CountedDib : public CDibObj {
 public:
  CountedDib() { live++; }
  ~CountedDib() override { live--; }
  // The overrides only make the class concrete; the tests register, count and delete these objects
  // without drawing them.
  void DibBlt(CDibData*, int, int, const tagRECT&, WORD, DROP) const override {}
  BOOL GetPixel(int, int, UINT) const override { return FALSE; }
  static int live;
};
int CountedDib::live = 0;

class ResKey : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    // The counter is static and outlives a test, so each test starts it at zero.
    CountedDib::live = 0;
    // Key 0's file: two bitmaps, a group of them, a string, a sound, and a
    // group that names a bitmap of key 1's file.
    kvd::Writer a(8);
    // The Add calls answer the record's index, and all types share one numbering: dib0 is 0, dib1
    // is 1, the group 2, and so on up to the alias at 6. Adding or reordering records here shifts
    // the ids and the count of seven that the enumeration test expects.
    dib0 = MakeResId(0, RESTYPE_DIB, a.AddDib(Dib8(4, 3)));
    dib1 = MakeResId(0, RESTYPE_DIB, a.AddDib(Dib8(2, 5)));
    group = MakeResId(0, RESTYPE_GROUP, a.AddGroup({dib0, dib1}));
    text = MakeResId(0, RESTYPE_STRING, a.AddString(u"hello"));
    kvd::Bytes samples(200, 0x80);
    sound = MakeResId(0, RESTYPE_SOUND, a.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    // Has the same index as dib0 and differs only in its key number, so a lookup that ignored the
    // key would hit the wrong bitmap.
    foreignMember = MakeResId(1, RESTYPE_DIB, 0);
    foreignGroup = MakeResId(0, RESTYPE_GROUP, a.AddGroup({foreignMember}));
    aliasOfText = MakeResId(0, RESTYPE_ALIAS, a.AddAlias(text));
    fileA = Write(a, "a.kvd");
    kvd::Writer b(8);
    b.AddDib(Dib8(6, 6));
    b.AddDib(Dib8(1, 1));
    fileB = Write(b, "b.kvd");
  }

  // Returns the path in the handheld form that Bind takes. The checks are EXPECT and not ASSERT
  // because a fatal assertion can only stand in a function that returns void.
  std::u16string Write(const kvd::Writer& w, const std::string& name) {
    std::string error;
    EXPECT_TRUE(w.WriteFile(dir + "/" + name, &error)) << error;
    WCHAR buf[MAX_PATH];
    EXPECT_TRUE(VtHandheldPath((dir + "/" + name).c_str(), buf, MAX_PATH));
    return buf;
  }

  static LONG Count(CResKey* k) {
    const LONG n = k->AddRef();
    k->Release();
    return n - 1;
  }

  UINT dib0 = 0, dib1 = 0, group = 0, text = 0, sound = 0, foreignMember = 0, foreignGroup = 0, aliasOfText = 0;
  std::u16string fileA, fileB;
};

TEST_F(ResKey, TwoMapsShareOneKeyThatClosesAfterBothUnbind) {
  const UINT keysBefore = title->GetResKeyList().GetCount();
  // The maps live on the heap so that the test decides when each destructor unbinds its keys.
  CResKeyMap* first = new CResKeyMap;
  CResKeyMap* second = new CResKeyMap;
  CResKey* k = first->Bind(0, fileA.c_str(), NULL);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(second->Bind(3, fileA.c_str(), NULL), k);
  // One reference for each map; the title's list of keys adds none, which is why the key can leave
  // the list when the last map lets go.
  EXPECT_EQ(Count(k), 2);
  EXPECT_EQ(title->GetResKeyList().GetCount(), keysBefore + 1);
  // Both maps count their own uses of the same record.
  ASSERT_NE(first->Load(dib0), nullptr);
  // The key number in an id is the one the asking map bound, so the second map needs the same
  // index under key 3.
  const UINT dib0AtKey3 = MakeResId(3, RESTYPE_DIB, ResIdIndex(dib0));
  EXPECT_EQ(second->Load(dib0AtKey3), first->Find(dib0, FALSE));
  first->Unbind(0);
  EXPECT_EQ(first->GetKey(0), nullptr);
  EXPECT_EQ(Count(k), 1);
  EXPECT_TRUE(k->IsOpen());
  EXPECT_TRUE(k->IsLoaded(dib0)) << "the second map still uses the record";
  delete second;  // unbinds everything
  // The second map held the last reference, so k must not be used from here on.
  EXPECT_EQ(title->GetResKeyList().GetCount(), keysBefore);
  delete first;
}

// 'L' loads, 'F' frees, 'A' finds with a new use, 'f' finds without one; after
// each step the map's use count and whether the manager holds the record.
TEST_F(ResKey, UsesAreCountedPerIdAndTheLastFreeUnloads) {
  struct Case {
    const char* steps;
    std::vector<UINT> uses;
    std::vector<bool> loaded;
  };
  // In LLFFF the uses go 1, 2, 1, 0 and stay 0 at the surplus free; in FL the early free leaves no
  // debt, so the load after it counts 1.
  const Case cases[] = {
      {"LLFFF", {1, 2, 1, 0, 0}, {true, true, true, false, false}},
      {"fLAFF", {0, 1, 2, 1, 0}, {false, true, true, true, false}},
      {"FL", {0, 1}, {false, true}},
      {"AL", {0, 1}, {false, true}},  // finding what is not loaded adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // A new map for each case: its destructor unbinds the file, so no use carries over to the next
    // case.
    CResKeyMap map;
    CResKey* k = map.Bind(0, fileA.c_str(), NULL);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; c.steps[i]; i++) {
      switch (c.steps[i]) {
        case 'L': EXPECT_NE(map.Load(dib1), nullptr); break;
        case 'F': map.Free(dib1); break;
        case 'A': map.Find(dib1, TRUE); break;
        // This step expects nothing to be found, so a case may use it only where the bitmap is not
        // loaded.
        case 'f': EXPECT_EQ(map.Find(dib1, FALSE), nullptr); break;
      }
      EXPECT_EQ(map.GetUseCount(dib1), c.uses[i]) << "step " << i;
      EXPECT_EQ(k->IsLoaded(dib1) != FALSE, c.loaded[i]) << "step " << i;
    }
  }
}

TEST_F(ResKey, IdsBeyondTheFileAndUnboundKeysGiveNothing) {
  CResKeyMap map;
  ASSERT_NE(map.Bind(0, fileA.c_str(), NULL), nullptr);
  // The file holds seven records, so index 500 lies past its end, while key 7 was never bound.
  const UINT beyond = MakeResId(0, RESTYPE_DIB, 500);
  const UINT unbound = MakeResId(7, RESTYPE_DIB, 0);
  for (UINT id : {beyond, unbound, RESID_NONE}) {
    EXPECT_EQ(map.Load(id), nullptr);
    // Freeing an id that was never loaded has to leave the count at zero and not wrap below it.
    map.Free(id);
    EXPECT_EQ(map.GetUseCount(id), 0u);
    EXPECT_EQ(map.GetResType(id), 0u);
    EXPECT_EQ(map.GetRecSize(id), 0u);
    // Starts with nonzero values so that a GetDibSize that wrote nothing would be noticed.
    SIZE size = {9, 9};
    map.GetDibSize(id, size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    WCHAR buf[16] = u"x";
    EXPECT_EQ(map.LoadString(id, buf, 16), 0u);
  }
  // Key number 255 is refused even for a file that exists; the ids of run-time resources carry
  // 0xFF in their top byte.
  EXPECT_EQ(map.Bind(255, fileA.c_str(), NULL), nullptr);
}

TEST_F(ResKey, RecordsAnswerTheirTypeSizeAndContents) {
  CResKeyMap map;
  ASSERT_NE(map.Bind(0, fileA.c_str(), NULL), nullptr);
  EXPECT_EQ(map.GetResType(dib0), (UINT)RESTYPE_DIB);
  EXPECT_EQ(map.GetResType(group), (UINT)RESTYPE_GROUP);
  EXPECT_EQ(map.GetResType(text), (UINT)RESTYPE_STRING);
  EXPECT_EQ(map.GetResType(aliasOfText), (UINT)RESTYPE_ALIAS);
  // An alias reports its own type from GetResType and the type of the record it names from
  // GetTargetType; for any other record here both agree.
  EXPECT_EQ(map.GetTargetType(aliasOfText), (UINT)RESTYPE_STRING);
  EXPECT_EQ(map.GetTargetType(dib0), (UINT)RESTYPE_DIB);
  EXPECT_EQ(map.GetTargetType(MakeResId(0, RESTYPE_DIB, 900)), 0u);
  SIZE size;
  map.GetDibSize(dib1, size);
  EXPECT_EQ(size.cx, 2);
  EXPECT_EQ(size.cy, 5);
  EXPECT_EQ(map.GetUseCount(dib1), 0u) << "measuring takes no use";
  for (UINT notABitmap : {text, group, aliasOfText}) {
    map.GetDibSize(notABitmap, size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
  }
  EXPECT_FALSE(map.GetKey(0)->IsLoaded(dib1));
  WCHAR buf[16];
  EXPECT_EQ(map.LoadString(text, buf, 16), 6u);  // the record counts its terminator
  EXPECT_EQ(std::u16string(buf), u"hello");
  EXPECT_EQ(map.GetIndexedResourceID(group, 0), dib0);
  EXPECT_EQ(map.GetIndexedResourceID(group, 1), dib1);
  EXPECT_EQ(map.GetIndexedResourceID(group, 2), RESID_NONE);
  EXPECT_EQ(map.GetNumGroupResources(group), 2u);
  EXPECT_EQ(map.GetNumGroupResources(MakeResId(9, RESTYPE_GROUP, 0)), 0u);
}

// A group of key 0 names a bitmap of key 1: loading the group loads it from
// key 1's file, and freeing the group frees it there again.
TEST_F(ResKey, RecordsOfAnotherKeyAreLoadedAndFreedThroughThatKey) {
  CResKeyMap map;
  CResKey* a = map.Bind(0, fileA.c_str(), NULL);
  CResKey* b = map.Bind(1, fileB.c_str(), NULL);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(map.Load(foreignGroup), nullptr);
  EXPECT_TRUE(b->IsLoaded(foreignMember));
  EXPECT_FALSE(a->IsLoaded(MakeResId(0, RESTYPE_DIB, 0))) << "key 0's record of the same index is untouched";
  // Key 0's own first bitmap, loaded meanwhile, keeps its use.
  ASSERT_NE(map.Load(dib0), nullptr);
  // The group's member and dib0 both have index 0, so a free sent to key 0 would wrongly drop
  // dib0's use.
  map.Free(foreignGroup);
  EXPECT_FALSE(b->IsLoaded(foreignMember));
  EXPECT_TRUE(a->IsLoaded(dib0));
  map.Free(dib0);
  EXPECT_FALSE(a->IsLoaded(dib0));
}

TEST_F(ResKey, DynamicResourcesFillAndReuseSlots) {
  CResKeyMap map;
  std::vector<CountedDib*> objects;
  for (UINT i = 0; i < 9; i++) {
    objects.push_back(new CountedDib);
    // Slots are handed out from 0 upwards, and registering counts as the first use.
    EXPECT_EQ(map.AddResource(objects.back()), 0xFF800000u | i);
  }
  EXPECT_EQ(map.GetResType(0xFF800008u), (UINT)RESTYPE_DIBTILE);
  // The second use after the registration, so two frees are needed before the object is deleted.
  EXPECT_EQ(map.Load(0xFF800003u), objects[3]);
  EXPECT_EQ(map.GetUseCount(0xFF800003u), 2u);
  map.Free(0xFF800003u);
  EXPECT_EQ(CountedDib::live, 9);
  map.Free(0xFF800003u);
  EXPECT_EQ(CountedDib::live, 8) << "the last use deletes the object";
  EXPECT_EQ(map.Load(0xFF800003u), nullptr);
  // The slot emptied above is filled before the range grows; only the next object gets the new
  // slot 9.
  EXPECT_EQ(map.AddResource(new CountedDib), 0xFF800003u);
  EXPECT_EQ(map.AddResource(new CountedDib), 0xFF800009u);
  // Ten objects are registered now (9 - 1 + 2), each with one use left, and unbinding deletes them
  // all.
  map.UnbindAll();
  EXPECT_EQ(CountedDib::live, 0);
}

TEST_F(ResKey, ARelativeIdIsTheMemberOfTheAskingObjectsGroup) {
  CResKeyMap map;
  ASSERT_NE(map.Bind(0, fileA.c_str(), NULL), nullptr);
  CDrawDib obj(scene, 0);
  obj.SetResId(group);
  // A bare index without a key or type; it is resolved through the group set on the object.
  UINT id = 1;  // the second member
  // TRUE asks for the data and takes a use, FALSE gives it back. The id is passed by address
  // because a relative one is replaced by the absolute id.
  void* data = CResKeyMap::ResProc(&map, &obj, TRUE, &id);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(id, dib1) << "the object keeps the absolute id for its release";
  EXPECT_EQ(data, map.Find(dib1, FALSE));
  EXPECT_EQ(map.GetUseCount(dib1), 1u);
  UINT missing = 5;
  EXPECT_EQ(CResKeyMap::ResProc(&map, &obj, TRUE, &missing), nullptr);
  // Records that are no bitmaps are refused and take no use.
  for (UINT notABitmap : {group, text, sound, aliasOfText}) {
    // A copy, since ResProc may write to the id it is given and the count is checked under the
    // original one.
    UINT asked = notABitmap;
    EXPECT_EQ(CResKeyMap::ResProc(&map, &obj, TRUE, &asked), nullptr);
    EXPECT_EQ(map.GetUseCount(notABitmap), 0u);
  }
  UINT relative = 1;
  CResKeyMap::ResProc(&map, &obj, FALSE, &relative);  // a relative id is not freed
  EXPECT_EQ(map.GetUseCount(dib1), 1u);
  // Here id holds dib1's absolute id, written by the first call, and so this release does reach
  // the record.
  CResKeyMap::ResProc(&map, &obj, FALSE, &id);
  EXPECT_EQ(map.GetUseCount(dib1), 0u);
  EXPECT_FALSE(map.GetKey(0)->IsLoaded(dib1));
}

TEST_F(ResKey, BindRetriesOnRetryAndGivesUpOnCancel) {
  WCHAR latePath[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath((dir + "/late.kvd").c_str(), latePath, MAX_PATH));
  // The file is missing at the first attempt and turns up while the box is
  // shown; Retry then binds it.
  CResKeyMap map;
  title->errors.clear();
  // The answer is set before Bind, which shows the box and takes the answer within the call.
  vt::headless::AnswerMessageBox(IDRETRY);
  // Runs when the error is reported, between the failed attempt and the retry, so the second
  // attempt finds the file.
  title->onError = [&](UINT) { std::filesystem::copy_file(dir + "/b.kvd", dir + "/late.kvd"); };
  CResKey* k = map.Bind(2, latePath, NULL);
  // Has to be cleared before the second part: that Bind reports an error too, and copy_file throws
  // when its target already exists.
  title->onError = nullptr;
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(title->errors, std::vector<UINT>{IDS_FINDRESFILE});
  EXPECT_TRUE(k->IsOpen());
  map.Unbind(2);

  // Cancel gives up: the key stays unbound and the title ends.
  title->errors.clear();
  vt::headless::AnswerMessageBox(IDCANCEL);
  // late.kvd exists by now, so the added letter makes a path that still cannot be found.
  EXPECT_EQ(map.Bind(2, (std::u16string(latePath) + u"x").c_str(), NULL), nullptr);
  EXPECT_EQ(map.GetKey(2), nullptr);
  EXPECT_EQ(title->errors, std::vector<UINT>{IDS_FINDRESFILE});
  EXPECT_FALSE(CTitle::IsRunning());
}

BOOL CollectKey(BYTE key, UINT, LPARAM b) {
  reinterpret_cast<std::vector<int>*>(b)->push_back(key);
  return TRUE;
}

// The record is stored before the limit is tested, so with stopAfter 3 the third call stores its
// record and then answers FALSE to stop.
BOOL CollectRecord(RESENUMREC& rec, UINT stopAfter, LPARAM b) {
  auto* out = reinterpret_cast<std::vector<RESENUMREC>*>(b);
  out->push_back(rec);
  return out->size() < stopAfter;
}

TEST_F(ResKey, EnumerationRunsInKeyAndIndexOrder) {
  CResKeyMap map;
  // Key 4 is bound before key 1 so that the expected order 1, 4 can only come from the key
  // numbers.
  ASSERT_NE(map.Bind(4, fileA.c_str(), NULL), nullptr);
  ASSERT_NE(map.Bind(1, fileB.c_str(), NULL), nullptr);
  std::vector<int> keys;
  EXPECT_TRUE(map.EnumResourceKeys(CollectKey, 0, (LPARAM)&keys));
  EXPECT_EQ(keys, (std::vector<int>{1, 4}));

  const UINT b1 = MakeResId(1, RESTYPE_DIB, 1);
  const UINT a1 = MakeResId(4, RESTYPE_DIB, 1);
  map.Load(a1);
  map.Load(a1);
  map.Load(b1);
  std::vector<RESENUMREC> loaded;
  // Covers keys 0 to 255 and, with FALSE, only the loaded records; the limit of 100 is never
  // reached.
  EXPECT_TRUE(map.EnumResources(CollectRecord, 0, 255, FALSE, 100, (LPARAM)&loaded));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, b1);
  // The count field carries the uses and the loaded flag together, so both are compared in one
  // value.
  EXPECT_EQ(loaded[0].count, 1u | RESENUM_LOADED);
  EXPECT_EQ(loaded[1].id, a1);
  EXPECT_EQ(loaded[1].type, (UINT)RESTYPE_DIB);
  EXPECT_EQ(loaded[1].count, 2u | RESENUM_LOADED);
  EXPECT_GT(loaded[1].size, 0u);

  std::vector<RESENUMREC> all;
  EXPECT_TRUE(map.EnumResources(CollectRecord, 4, 4, TRUE, 100, (LPARAM)&all));
  ASSERT_EQ(all.size(), 7u);
  for (UINT i = 0; i < all.size(); i++) EXPECT_EQ(ResIdIndex(all[i].id), i);
  EXPECT_EQ(all[0].count, 0u) << "not loaded: no flag";
  EXPECT_EQ(all[2].type, (UINT)RESTYPE_GROUP);

  std::vector<RESENUMREC> stopped;
  // FALSE from the callback ends the enumeration and becomes its result.
  EXPECT_FALSE(map.EnumResources(CollectRecord, 0, 255, TRUE, 3, (LPARAM)&stopped));
  EXPECT_EQ(stopped.size(), 3u);
}

}  // namespace
}  // namespace machinery
