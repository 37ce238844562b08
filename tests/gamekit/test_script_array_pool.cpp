// The script array and the object pool, plain and typed.
#include <gamekit/object_pool.h>
#include <gamekit/script_array.h>
#include <quarrin/anim_script.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Four records, frame ranges at 0 and 2 and waits at 1 and 3, with a list of pointers to them. The
// array stores bare pointers, so the addresses of the plain integers in extra serve as further
// entries.
class ScriptArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (UINT i = 0; i < 4; ++i) {
      records[i] = {};
      // The wait records are filled through dibFrames as well; their 125 is later read back as
      // wait.ms.
      records[i].dibFrames = {i % 2 == 0 ? UINT(QM_DIB_FRAMES) : UINT(QM_WAIT), 125, 0x0A820079, 3};
      script[i] = &records[i];
    }
  }
  std::vector<void*> Items(const CScriptArray& a) {
    std::vector<void*> v;
    for (UINT i = 0; i < a.GetCount(); ++i) v.push_back(a.GetAt(i));
    return v;
  }
  QUEUEMSG records[4];
  void* script[4];
  int extra[3] = {};
};

// The array grows as soon as the count after the insert reaches the capacity, by ten or by the
// number inserted if that is larger. 4 + 1 reaches 5, so the capacity becomes 15. Later 6 + 12
// passes 15 and twelve are added, giving 27.
TEST_F(ScriptArrayTest, NPlusOneSlotsFromNRecordsGrowByTenOnTheFirstInsert) {
  CScriptArray a(5, script, 4);
  EXPECT_EQ(a.GetCount(), 4u);
  EXPECT_EQ(a.GetCapacity(), 5u);
  EXPECT_EQ(a.Insert(&extra[0]), 4);  // count + 1 reaches the capacity
  EXPECT_EQ(a.GetCapacity(), 15u);
  EXPECT_EQ(Items(a), (std::vector<void*>{script[0], script[1], script[2], script[3], &extra[0]}));
  EXPECT_EQ(a.Insert(&extra[1], 1), 1);
  EXPECT_EQ(a.GetAt(1), &extra[1]);
  EXPECT_EQ(a.GetAt(2), script[1]);
  void* many[12];
  for (void*& p : many) p = &extra[2];
  EXPECT_EQ(a.InsertMany(many, 12, 0), 0);  // 6 + 12 reaches 15: grows by 12
  EXPECT_EQ(a.GetCapacity(), 27u);
  EXPECT_EQ(a.GetCount(), 18u);
  // Twelve entries went in at the front, so the former first record now stands at index 12.
  EXPECT_EQ(a.GetAt(12), script[0]);
}

// A starting capacity below the record count must not cut the script short: all four records
// arrive although 2 was asked for. A capacity of 0 is different, as such an array does not grow on
// Insert and refuses the entry.
TEST_F(ScriptArrayTest, CopiesEveryRecordEvenIntoASmallerCapacity) {
  CScriptArray a(2, script, 4);
  EXPECT_EQ(Items(a), (std::vector<void*>{script[0], script[1], script[2], script[3]}));
  EXPECT_GE(a.GetCapacity(), 4u);
  EXPECT_EQ(a.Insert(&extra[0]), 4);
  CScriptArray copy(a);
  EXPECT_EQ(Items(copy), Items(a));
  EXPECT_EQ(copy.GetCapacity(), a.GetCapacity());
  CScriptArray none(0);
  EXPECT_EQ(none.Insert(&extra[0]), -1);  // no storage
  EXPECT_FALSE(none.RemoveRange(0));
}

// A last of ~0u means just the entry at first. Any other last is included in the range and is cut
// to the final entry, so 2 to 100 removes 2 and 3. A refused call leaves the array as it was.
TEST_F(ScriptArrayTest, RemoveRange) {
  struct Case {
    const char* name;
    UINT first, last;
    BOOL ok;
    std::vector<int> left;  // indices into script
  } cases[] = {
      {"one", 1, ~0u, TRUE, {0, 2, 3}},
      {"a range", 1, 2, TRUE, {0, 3}},
      {"to the end", 2, 3, TRUE, {0, 1}},
      {"last past the end stops at the count", 2, 100, TRUE, {0, 1}},
      {"last below first", 2, 1, FALSE, {0, 1, 2, 3}},
      {"first at the count", 4, 4, FALSE, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScriptArray a(5, script, 4);
    EXPECT_EQ(a.RemoveRange(c.first, c.last), c.ok);
    std::vector<void*> expect;
    for (int i : c.left) expect.push_back(script[i]);
    EXPECT_EQ(Items(a), expect);
  }
}

// Arrays built from the same script hold pointers to the same records. Setting the time through a
// therefore changes b as well, so a script that needs its own timing needs its own records.
TEST_F(ScriptArrayTest, SetFrameTimeChangesTheSharedRecords) {
  CScriptArray a(5, script, 4);
  CScriptArray b(5, script, 3);
  a.SetFrameTime(41);
  // b shares the records, so it sees the new time of every frame-range record.
  auto* seen0 = static_cast<QUEUEMSG*>(b.GetAt(0));
  auto* seen2 = static_cast<QUEUEMSG*>(b.GetAt(2));
  EXPECT_EQ(seen0->dibFrames.ms, 41u);
  EXPECT_EQ(seen2->dibFrames.ms, 41u);
  EXPECT_EQ(records[1].wait.ms, 125u);  // not a frame-range record
  EXPECT_EQ(records[3].wait.ms, 125u);
  EXPECT_EQ(a.GetScript()[2], &records[2]);
}

// The pool starts with a size of 2 while tests add up to five objects, so it has to grow. The
// objects belong to the fixture and the pool just lists them.
class PoolTest : public ::testing::Test {
 protected:
  std::vector<void*> Free() {
    std::vector<void*> v;
    for (UINT i = 0; i < pool.GetFreeCount(); ++i) v.push_back(pool.GetFree(i));
    return v;
  }
  std::vector<void*> Used() {
    std::vector<void*> v;
    for (UINT i = 0; i < pool.GetUsedCount(); ++i) v.push_back(pool.GetUsed(i));
    return v;
  }
  int objects[5] = {};
  CObjectPool pool{2};
};

// Take moves an object from the free list to the used list. It does not create one when none is
// free, so callers must expect null.
TEST_F(PoolTest, TakeOnAnEmptyPoolAnswersNull) {
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_TRUE(pool.AddFree(&objects[0]));
  EXPECT_EQ(pool.Take(), &objects[0]);
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(pool.GetUsedCount(), 1u);
  EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// Take hands out from the front of the free list, so objects 0 and 1 are in use. With two used
// entries, index 2 is the first one outside. A real release puts the object at the end of the free
// list, so it is handed out again last.
TEST_F(PoolTest, ReleasingAnObjectNotInUseChangesNothing) {
  for (int& o : objects) pool.AddFree(&o);
  pool.Take();
  pool.Take();
  int stranger = 0;
  EXPECT_FALSE(pool.Release(&stranger));
  EXPECT_FALSE(pool.Release(&objects[3]));  // free, not used
  pool.ReleaseAt(2);                        // outside the used list
  pool.ReleaseAt(~0u);
  EXPECT_EQ(Used(), (std::vector<void*>{&objects[0], &objects[1]}));
  EXPECT_EQ(Free(), (std::vector<void*>{&objects[2], &objects[3], &objects[4]}));
  EXPECT_TRUE(pool.Release(&objects[0]));
  EXPECT_EQ(Free().back(), &objects[0]);
  EXPECT_EQ(Used(), (std::vector<void*>{&objects[1]}));
}

// After three takes the free list holds 3. Releasing 1 makes it 3, 1, and the next Take hands out
// 3, leaving 1. ReleaseAll then appends the used objects 0, 2, 3 behind it.
TEST_F(PoolTest, ReleaseAllReturnsTheObjectsInTheirOrderOfUse) {
  for (int i = 0; i < 4; ++i) pool.AddFree(&objects[i]);
  pool.Take();  // 0
  pool.Take();  // 1
  pool.Take();  // 2
  pool.Release(&objects[1]);
  pool.Take();  // 3
  EXPECT_EQ(Used(), (std::vector<void*>{&objects[0], &objects[2], &objects[3]}));
  pool.ReleaseAll();
  EXPECT_EQ(pool.GetUsedCount(), 0u);
  EXPECT_EQ(Free(), (std::vector<void*>{&objects[1], &objects[0], &objects[2], &objects[3]}));
}

// The order after a shuffle is random and is not checked. Five distinct addresses, with each
// object found among them, show that none was lost or doubled.
TEST_F(PoolTest, ShuffleKeepsTheSameObjects) {
  pool.AddFree(&objects[0]);
  pool.ShuffleFree();
  EXPECT_EQ(Free(), (std::vector<void*>{&objects[0]}));
  for (int i = 1; i < 5; ++i) pool.AddFree(&objects[i]);
  pool.ShuffleFree();
  std::vector<void*> after = Free();
  std::set<void*> set(after.begin(), after.end());
  EXPECT_EQ(set.size(), 5u);
  for (int& o : objects) EXPECT_EQ(set.count(&o), 1u);
  pool.Clear();
  EXPECT_EQ(pool.GetCount(), 0u);
}

// The typed pool hands out and takes back the objects as their own class:
// an object held through a base that does not start it comes back at the
// same address, and Release finds it in the used list.
TEST(TypedPool, HandsOutAndTakesBackTheObjectsAsTheirOwnClass) {
  // The virtual destructor gives First a hidden pointer, and First comes before Held in Both, so
  // the Held part has a different address from the whole object.
  struct First {
    virtual ~First() = default;
    int a = 0;
  };
  struct Held {
    int id = 0;
  };
  struct Both : First, Held {};
  Both objects[3];
  TObjectPool<Held> pool(2);
  for (int i = 0; i < 3; i++) {
    objects[i].id = i + 1;
    // The pointer becomes a Held pointer before the pool stores it. Storing the address of the
    // whole object instead would make Take return a pointer to the wrong part, and id would read
    // other data.
    ASSERT_TRUE(pool.AddFree(&objects[i]));
  }
  Held* taken = pool.Take();
  ASSERT_EQ(taken, static_cast<Held*>(&objects[0]));
  EXPECT_EQ(taken->id, 1);
  EXPECT_EQ(pool.Take()->id, 2);
  EXPECT_EQ(pool.GetUsed(1)->id, 2);
  EXPECT_EQ(pool.GetFree(0)->id, 3);
  EXPECT_EQ(pool.GetUsed(2), nullptr);
  EXPECT_TRUE(pool.Release(taken));
  EXPECT_EQ(pool.GetFree(1), taken);
  EXPECT_FALSE(pool.Release(taken)) << "free already";
  // The pool is a CObjectPool: what the game's code walks as one sees the same.
  CObjectPool& plain = pool;
  EXPECT_EQ(plain.GetUsedCount(), 1u);
  // The cast goes to Held first and then to void, because the plain list holds the address of the
  // Held part.
  EXPECT_EQ(plain.GetUsed(0), static_cast<void*>(static_cast<Held*>(&objects[1])));
}

}  // namespace
