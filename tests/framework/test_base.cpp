// The reference-counted base, the pointer arrays and the connectors.

#include <gtest/gtest.h>

#include <telbor/buffer.h>
#include <telbor/connector.h>
#include <telbor/data_store.h>
#include <telbor/list.h>
#include <quarrin/mem.h>
#include <telbor/ptr_array.h>
#include <telbor/tree.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// ---- CTelborBaseObj ----

struct Probe : CTelborBaseObj {
  // The flag belongs to the caller and must outlive the object. The constructor does not set it,
  // so the caller starts it at false.
  bool* destroyed;
  explicit Probe(bool* flag) : destroyed(flag) {}
  ~Probe() override { *destroyed = true; }
};

// A new object starts with one reference, which is why the first AddRef answers 2. After the
// Release that answers 0 the pointer is dead, so the last check reads only the flag on the test's
// stack.
TEST(TelborBase, ReleaseDestroysAtZeroOnly) {
  bool destroyed = false;
  Probe* p = new Probe(&destroyed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->AddRef(), 2);
  EXPECT_EQ(p->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(p->Release(), 0);
  EXPECT_TRUE(destroyed);
}

struct Entry : CListEntry {
  Entry(CList& l, CListEntry* pos) : CListEntry(l, pos) {}
};
struct Node : CTreeNode {
  explicit Node(CTree* t) : CTreeNode(t) {}
};

TEST(TelborBase, ClassIds) {
  CList list;
  CTree tree(nullptr);
  // The entry and the node go on the heap because the list and the tree delete what they hold when
  // they are destroyed. Neither is released here.
  Entry* entry = new Entry(list, LISTPOS_LAST);
  Node* node = new Node(&tree);
  CQuickPtrArray array;
  CBuffer buffer(0, 0);
  CDataStore store(u"Software\\Quenlow", CDataStore::KEY_MACHINE);
  bool destroyed = false;
  CTelborBaseObj* base = new Probe(&destroyed);
  struct {
    const CTelborBaseObj* object;
    UINT id;
  } cases[] = {
      {base, 0x20000},  {&array, 0x20000}, {&buffer, 0x20000}, {&store, 0x20000},
      {entry, 0x20001}, {&list, 0x20002},  {node, 0x20003},    {&tree, 0x20004},
  };
  // All ids are read through the base pointer alone. The array, the buffer, the store and a plain
  // derived object share 0x20000, so that id does not tell them apart.
  for (const auto& c : cases) EXPECT_EQ(c.object->GetClassID(), c.id);
  base->Release();
}

// ---- CQuickPtrArray ----

void* P(int i) { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + i * 16)); }

// Copies out the entries in use, so comparisons ignore spare capacity. The pointers the tests
// store are invented addresses, such as 0x1020 for P(2), and must never be dereferenced.
std::vector<void*> Entries(const CQuickPtrArray& a) {
  std::vector<void*> v;
  for (UINT i = 0; i < a.GetCount(); i++) v.push_back(a.GetAt(i));
  return v;
}

// The index ~0u appends. Each Add to a full array raises the capacity by exactly one, here 1, 2,
// 3.
TEST(QuickPtrArray, AddGrowsByOneEntry) {
  CQuickPtrArray a(1);
  EXPECT_EQ(a.Add(P(0), ~0u), 0u);
  EXPECT_EQ(a.GetCapacity(), 1u);
  EXPECT_EQ(a.Add(P(1), ~0u), 1u);
  EXPECT_EQ(a.GetCapacity(), 2u);
  EXPECT_EQ(a.Add(P(2), ~0u), 2u);
  EXPECT_EQ(a.GetCapacity(), 3u);
  EXPECT_EQ(Entries(a), (std::vector<void*>{P(0), P(1), P(2)}));

  // A capacity of zero allocates nothing, and the first Add creates the storage. The index 3 lies
  // beyond the empty array, so the entry lands at 0.
  CQuickPtrArray empty(0);
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.Add(P(5), 3), 0u);
  EXPECT_EQ(empty.GetCapacity(), 1u);
}

// An index below the count shifts the later entries up by one. Any index from the count upwards
// appends, and the result is the place actually taken: 7 on three entries gives 3.
TEST(QuickPtrArray, AddAtIndex) {
  struct {
    UINT index;
    UINT result;
    std::vector<void*> after;
  } cases[] = {
      {0, 0, {P(9), P(0), P(1), P(2)}},
      {1, 1, {P(0), P(9), P(1), P(2)}},
      {2, 2, {P(0), P(1), P(9), P(2)}},
      {3, 3, {P(0), P(1), P(2), P(9)}},
      {7, 3, {P(0), P(1), P(2), P(9)}},
      {~0u, 3, {P(0), P(1), P(2), P(9)}},
  };
  for (const auto& c : cases) {
    CQuickPtrArray a;
    for (int i = 0; i < 3; i++) a.Add(P(i), ~0u);
    EXPECT_EQ(a.Add(P(9), c.index), c.result) << c.index;
    EXPECT_EQ(Entries(a), c.after) << c.index;
  }
}

TEST(QuickPtrArray, StorageComesFromTheArrayHeap) {
  CMem* heap = TelborArrayHeap();
  ASSERT_NE(heap, nullptr);
  // The heap's block count is compared with this starting value, since other arrays may hold
  // blocks of the same heap.
  const DWORD before = heap->blocks;
  {
    CQuickPtrArray a(4);
    EXPECT_EQ(heap->blocks, before + 1);
    CQuickPtrArray copy(a);  // empty source: no storage
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(heap->blocks, before + 1);
  }
  EXPECT_EQ(heap->blocks, before);
}

// Records the index forms of Remove that reach it.
struct RecordingArray : CQuickPtrArray {
  std::vector<UINT> removed;
  using CQuickPtrArray::Remove;
  // Declaring this overload hides the base's pointer overload, so the using line brings that one
  // back. The index is recorded before the base call, so refused indexes are recorded too.
  BOOL Remove(UINT index) override {
    removed.push_back(index);
    return CQuickPtrArray::Remove(index);
  }
};

// In [P(0), P(1), P(0), P(2)] the search for P(0) must find index 2, not 0. The first P(0)
// therefore stays in front.
TEST(QuickPtrArray, RemoveByPointerTakesTheLastOccurrence) {
  RecordingArray a;
  for (void* p : {P(0), P(1), P(0), P(2)}) a.Add(p, ~0u);
  EXPECT_TRUE(a.Remove(P(0)));
  EXPECT_EQ(a.removed, std::vector<UINT>{2});  // through the virtual index form
  EXPECT_EQ(Entries(a), (std::vector<void*>{P(0), P(1), P(2)}));
  EXPECT_FALSE(a.Remove(P(7)));
  EXPECT_FALSE(a.Remove(5u));
  // With three entries left, 3 is the first invalid index, so this checks the boundary itself.
  EXPECT_FALSE(a.Remove(3u));
  EXPECT_EQ(Entries(a), (std::vector<void*>{P(0), P(1), P(2)}));
  // The u suffix is needed: a plain 0 converts equally well to a null pointer and to UINT, and the
  // call would be ambiguous.
  EXPECT_TRUE(a.Remove(0u));
  EXPECT_EQ(Entries(a), (std::vector<void*>{P(1), P(2)}));
  EXPECT_EQ(a.GetCapacity(), 4u);  // never shrunk by Remove
}

TEST(QuickPtrArray, Move) {
  struct {
    // The target is the entry's index in the finished order. Moving 0 to 2 takes P(0) out, closes
    // the gap and puts it last. With three entries an index of 3 on either side changes nothing.
    UINT to, from;
    std::vector<void*> after;
  } cases[] = {
      {0, 2, {P(2), P(0), P(1)}}, {2, 0, {P(1), P(2), P(0)}}, {1, 0, {P(1), P(0), P(2)}},
      {1, 1, {P(0), P(1), P(2)}}, {0, 3, {P(0), P(1), P(2)}}, {3, 0, {P(0), P(1), P(2)}},
  };
  for (const auto& c : cases) {
    CQuickPtrArray a;
    for (int i = 0; i < 3; i++) a.Add(P(i), ~0u);
    a.Move(c.to, c.from);
    EXPECT_EQ(Entries(a), c.after) << c.to << "<-" << c.from;
  }
}

struct EnumLog {
  std::vector<void*> seen;
  UINT stopAt;  // answer 0 on this call (1-based), 0: never
  // Array that receives one more entry during the first call, or null for no change.
  CQuickPtrArray* grow;
};

BOOL EnumProc(void* item, UINT a, LPARAM b) {
  EnumLog* log = reinterpret_cast<EnumLog*>(b);
  EXPECT_EQ(a, 77u);
  log->seen.push_back(item);
  // Adding on the first call only keeps the walk finite. With an entry added on every call, the
  // count would stay ahead of the walk forever.
  if (log->grow && log->seen.size() == 1) log->grow->Add(P(9), ~0u);
  // The size is at least 1 here, so a stopAt of 0 never matches.
  return log->seen.size() == log->stopAt ? 0 : 1;
}

TEST(QuickPtrArray, Enum) {
  CQuickPtrArray a;
  EnumLog log{{}, 0, nullptr};
  // An empty array makes no call and counts as a completed walk, so the result is TRUE.
  EXPECT_TRUE(a.Enum(EnumProc, 77, reinterpret_cast<LPARAM>(&log)));
  EXPECT_TRUE(log.seen.empty());

  for (int i = 0; i < 3; i++) a.Add(P(i), ~0u);
  log = {{}, 2, nullptr};
  EXPECT_FALSE(a.Enum(EnumProc, 77, reinterpret_cast<LPARAM>(&log)));
  EXPECT_EQ(log.seen, (std::vector<void*>{P(0), P(1)}));

  // The count is read afresh before each step.
  log = {{}, 0, &a};
  EXPECT_TRUE(a.Enum(EnumProc, 77, reinterpret_cast<LPARAM>(&log)));
  EXPECT_EQ(log.seen, (std::vector<void*>{P(0), P(1), P(2), P(9)}));
}

TEST(QuickPtrArray, CompactSetSizeAndFree) {
  CQuickPtrArray empty(4);
  empty.Compact();
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetCapacity(), 0u);

  CQuickPtrArray a(4);
  a.Add(P(0), ~0u);
  a.Compact();
  EXPECT_EQ(a.GetCapacity(), 1u);
  EXPECT_EQ(Entries(a), std::vector<void*>{P(0)});

  // SetSize sets the capacity, not the count: there is room for five, but still one entry.
  EXPECT_TRUE(a.SetSize(5));
  EXPECT_EQ(a.GetCapacity(), 5u);
  EXPECT_EQ(a.GetCount(), 1u);
  for (int i = 1; i < 4; i++) a.Add(P(i), ~0u);
  // The count is 4 here, so a size of 2 cuts off the last two entries.
  EXPECT_TRUE(a.SetSize(2));
  EXPECT_EQ(Entries(a), (std::vector<void*>{P(0), P(1)}));
  EXPECT_EQ(a.GetCapacity(), 2u);

  // Entry counts whose byte size does not fit the heap's 32-bit sizes fail
  // and leave the array as it was.
  for (UINT n : {0x20000001u, 0x40000000u, 0xFFFFFFFFu}) {
    // With 8-byte pointers, 0x20000001 entries need 0x100000008 bytes. Cut to 32 bits that is 8,
    // room for a single entry, so the size must be checked before allocating.
    EXPECT_FALSE(a.SetSize(n)) << n;
    EXPECT_EQ(a.GetCapacity(), 2u);
    EXPECT_EQ(Entries(a), (std::vector<void*>{P(0), P(1)}));
  }

  // Clear drops the entries but keeps the storage, while SetSize(0) below gives up both.
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 2u);
  a.Add(P(3), ~0u);
  EXPECT_TRUE(a.SetSize(0));
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(QuickPtrArray, CopyHoldsExactlyTheEntries) {
  CQuickPtrArray a(8);
  for (int i = 0; i < 3; i++) a.Add(P(i), ~0u);
  CQuickPtrArray copy(a);
  EXPECT_EQ(copy.GetCapacity(), 3u);
  EXPECT_EQ(Entries(copy), Entries(a));
  EXPECT_NE(copy.GetData(), a.GetData());
}

// ---- CQuickObjectPtrArray ----

struct Item;
struct ItemArray : CQuickObjectPtrArray {
  std::vector<std::string>* log;
  explicit ItemArray(std::vector<std::string>* l) : log(l) {}
  // Clear has to run here. Once the base destructor runs, virtual calls no longer reach this
  // class's DeleteItem, and the items would not be deleted through it.
  ~ItemArray() override { Clear(); }
  // Defined after Item, because deleting an incomplete type would not run its destructor properly.
  void DeleteItem(void* item) override;
};

// An item that, like a cursor in its handler's list, takes itself out of the
// array when it is destroyed.
struct Item {
  std::string name;
  ItemArray* array;
  ~Item() {
    // The count is logged before the item's own Remove, so it shows whether the array let go of
    // the entry first: the last of three items logs 2, not 3.
    array->log->push_back(name + " count=" + std::to_string(array->GetCount()));
    array->Remove(static_cast<void*>(this));
  }
};

void ItemArray::DeleteItem(void* item) { delete static_cast<Item*>(item); }

// The array owns the new items and deletes them through DeleteItem.
void Fill(ItemArray& a, std::initializer_list<const char*> names) {
  for (const char* n : names) a.Add(new Item{n, &a}, ~0u);
}

TEST(QuickObjectPtrArray, ClearDeletesLastToFirstOutOfTheArray) {
  std::vector<std::string> log;
  ItemArray a(&log);
  Fill(a, {"A", "B", "C"});
  a.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"C count=2", "B count=1", "A count=0"}));
  EXPECT_EQ(a.GetCapacity(), 3u);
}

TEST(QuickObjectPtrArray, SetSizeDeletesOnlyWhatItDrops) {
  std::vector<std::string> log;
  ItemArray a(&log);
  Fill(a, {"A", "B", "C"});
  EXPECT_TRUE(a.SetSize(1));
  EXPECT_EQ(log, (std::vector<std::string>{"C count=2", "B count=1"}));
  EXPECT_EQ(a.GetCount(), 1u);
  EXPECT_EQ(a.GetCapacity(), 1u);
  log.clear();
  a.Free();
  EXPECT_EQ(log, std::vector<std::string>{"A count=0"});
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(QuickObjectPtrArray, DeletePtrOfAnItemThatRemovesItself) {
  // The log is declared before the array because locals die in reverse order, and the array's
  // destructor still writes to it.
  std::vector<std::string> log;
  ItemArray a(&log);
  Fill(a, {"A", "B", "C"});
  // Both pointers are fetched before the deletion, so the check can tell that the same items moved
  // down by one index.
  Item* b = static_cast<Item*>(a.GetAt(1));
  Item* c = static_cast<Item*>(a.GetAt(2));
  EXPECT_TRUE(a.DeletePtr(0));
  // A is out before it is deleted, so its own removal finds nothing and B
  // keeps its entry.
  EXPECT_EQ(log, std::vector<std::string>{"A count=2"});
  EXPECT_EQ(Entries(a), (std::vector<void*>{b, c}));
  EXPECT_FALSE(a.DeletePtr(2));
  EXPECT_EQ(a.GetCount(), 2u);
}

TEST(QuickObjectPtrArray, DestructorOfTheTypedArrayDeletesEverything) {
  std::vector<std::string> log;
  {
    ItemArray a(&log);
    Fill(a, {"A", "B"});
  }
  EXPECT_EQ(log, (std::vector<std::string>{"B count=1", "A count=0"}));
}

// ---- connectors ----

struct Server : CServerConnector {};

struct Client : CClientConnector {
  std::string name;
  std::vector<std::string>* log;
  // Runs after the call has been logged, so a test can change links or broadcast again from inside
  // a notification. Left empty, it does nothing.
  std::function<void(Client*)> react;
  Client(const char* n, std::vector<std::string>* l) : name(n), log(l) {}
  void OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) override {
    log->push_back(name + ":" + std::to_string(msg) + ":" + std::to_string(wParam) + ":" +
                   std::to_string(lParam));
    if (react) react(this);
  }
};

TEST(Connector, LinkIsRecordedOnceOnBothSides) {
  std::vector<std::string> log;
  Server s;
  Client a("A", &log);
  s.SetAdvise(&a);
  // A repeated SetAdvise adds no second entry on either side, so one Unadvise is enough to end the
  // link.
  s.SetAdvise(&a);
  EXPECT_EQ(s.GetClients().GetCount(), 1u);
  EXPECT_EQ(a.GetServers().GetCount(), 1u);
  EXPECT_EQ(a.GetServers().GetAt(0), &s);
  s.Unadvise(&a);
  EXPECT_EQ(s.GetClients().GetCount(), 0u);
  EXPECT_EQ(a.GetServers().GetCount(), 0u);
  s.Unadvise(&a);  // no link: nothing
}

TEST(Connector, BroadcastGoesLastLinkedFirst) {
  std::vector<std::string> log;
  Server s;
  Client a("A", &log), b("B", &log), c("C", &log);
  for (Client* x : {&a, &b, &c}) s.SetAdvise(x);
  // The value needs 33 bits. Cut to 32 bits it would arrive as 591751049 instead of 4886718345.
  const LPARAM big = (LPARAM)0x123456789ll;  // parameters are pointer-sized
  s.Advise(5, 6, big);
  EXPECT_EQ(log, (std::vector<std::string>{"C:5:6:4886718345", "B:5:6:4886718345", "A:5:6:4886718345"}));
}

TEST(Connector, UnlinkingDuringABroadcast) {
  std::vector<std::string> log;
  Server s;
  Client a("A", &log), b("B", &log), c("C", &log), late("L", &log);
  for (Client* x : {&a, &b, &c}) s.SetAdvise(x);

  // B unlinks itself: A is still called once.
  b.react = [&](Client* me) { s.Unadvise(me); };
  s.Advise(1, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"C:1:0:0", "B:1:0:0", "A:1:0:0"}));

  // A client linked during the broadcast is not called by it.
  log.clear();
  c.react = [&](Client*) { s.SetAdvise(&late); };
  // The clients are [A, C] at this point, since B left during the first broadcast. L joins behind
  // C, in a place the walk has already passed.
  s.Advise(2, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"C:2:0:0", "A:2:0:0"}));

  // The last-linked client unlinks every other: none of them is called, and
  // no stale entry is read.
  log.clear();
  s.Unadvise(&late);
  s.SetAdvise(&b);  // [A, C, B]
  c.react = nullptr;
  b.react = [&](Client*) {
    s.Unadvise(&a);
    s.Unadvise(&c);
  };
  s.Advise(3, 0, 0);
  EXPECT_EQ(log, std::vector<std::string>{"B:3:0:0"});

  // One unlinked before its turn is not called; the others still are, once,
  // also when the unlinking happens inside a nested broadcast.
  log.clear();
  b.react = nullptr;
  s.SetAdvise(&a);
  s.SetAdvise(&c);  // [B, A, C]
  bool nested = false;
  c.react = [&](Client*) {
    // The nested broadcast reaches C again. Without this guard C would start another one each
    // time, without end.
    if (nested) return;
    nested = true;
    s.Advise(4, 0, 0);
  };
  a.react = [&](Client*) { s.Unadvise(&b); };
  // C gets 5 and starts 4, which calls C and then A. A unlinks B, so the nested walk ends there.
  // The outer walk resumes with A and must also notice that B is gone.
  s.Advise(5, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"C:5:0:0", "C:4:0:0", "A:4:0:0", "A:5:0:0"}));
}

TEST(Connector, DestroyingEitherSideEndsItsLinks) {
  std::vector<std::string> log;
  Server s1, s2;
  Client a("A", &log);
  {
    // This client dies while linked to two servers, and both must forget it, or the broadcasts
    // below would call a destroyed object.
    Client gone("X", &log);
    s1.SetAdvise(&gone);
    s2.SetAdvise(&gone);
    s1.SetAdvise(&a);
  }
  EXPECT_EQ(s1.GetClients().GetCount(), 1u);
  EXPECT_EQ(s2.GetClients().GetCount(), 0u);
  s1.Advise(1, 0, 0);
  s2.Advise(1, 0, 0);
  EXPECT_EQ(log, std::vector<std::string>{"A:1:0:0"});
  {
    // The reverse case: the server dies first, and the surviving client must drop its entry for
    // it.
    Server temporary;
    temporary.SetAdvise(&a);
    EXPECT_EQ(a.GetServers().GetCount(), 2u);
  }
  EXPECT_EQ(a.GetServers().GetCount(), 1u);
  EXPECT_EQ(a.GetServers().GetAt(0), &s1);
}

// UnadviseAll leaves every server through the server's own Unadvise, last
// linked first, each asked once: a server whose Unadvise keeps the link
// neither holds the client in a loop nor keeps the others' links.
TEST(Connector, UnadviseAllLeavesEveryServerThroughItsOwnUnadvise) {
  struct Counting : CServerConnector {
    std::vector<std::string>* log;
    std::string name;
    bool keeps = false;
    Counting(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
    void Unadvise(CClientConnector* client) override {
      // Logged even when the link is kept, so the log counts the requests and not the links ended.
      log->push_back(name);
      if (!keeps) CServerConnector::Unadvise(client);
    }
  };
  std::vector<std::string> log;
  Counting s1(&log, "1"), s2(&log, "2"), s3(&log, "3");
  Client a("A", &log);
  s1.SetAdvise(&a);
  s2.SetAdvise(&a);
  s3.SetAdvise(&a);
  a.UnadviseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(a.GetServers().GetCount(), 0u);
  for (Counting* s : {&s1, &s2, &s3}) EXPECT_EQ(s->GetClients().GetCount(), 0u);
  a.UnadviseAll();  // no links: nothing
  EXPECT_EQ(log.size(), 3u);

  log.clear();
  s1.SetAdvise(&a);
  s2.SetAdvise(&a);
  s2.keeps = true;
  // The server s2 is asked first and keeps its link, yet s1 is still asked. The entry for s2 stays
  // and is the only one left, at index 0.
  a.UnadviseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(a.GetServers().GetCount(), 1u);
  EXPECT_EQ(a.GetServers().GetAt(0), &s2);
  // The client was declared last, so it is destroyed first, with this link still in place.
  // Clearing the flag lets s2 drop the link when asked.
  s2.keeps = false;
}

}  // namespace
