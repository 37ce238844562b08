// Buffers, lists and trees.

#include <gtest/gtest.h>

#include <telbor/buffer.h>
#include <telbor/list.h>
#include <telbor/tree.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- CBuffer ----

UINT Granularity() {
  SYSTEM_INFO si = {};
  GetSystemInfo(&si);
  return si.dwAllocationGranularity;
}

UINT RoundUp(UINT n, UINT unit) { return (n + unit - 1) / unit * unit; }

struct Sizes {
  UINT used, reserved, committed;
};

Sizes SizesOf(const CBuffer& b) {
  Sizes s{};
  EXPECT_EQ(b.GetSizeInfo(&s.used, &s.reserved, &s.committed), s.used);
  return s;
}

std::string Text(const CBuffer& b) { return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize()); }

TEST(Buffer, GrowthWithoutAStepAddsHalfTheReservation) {
  const UINT gran = Granularity();
  CBuffer b(0, 0);
  EXPECT_EQ(b.GetData(), nullptr);
  // Half of a zero reservation adds nothing: the first growth reserves what it needs.
  EXPECT_EQ(b.Append("abc", 3, 0), 3u);
  Sizes s = SizesOf(b);
  EXPECT_EQ(s.reserved, RoundUp(3, gran));
  EXPECT_EQ(s.used, 3u);
  // Every later growth beyond the range adds half of the current reservation.
  for (int round = 0; round < 3; round++) {
    const UINT before = SizesOf(b).reserved;
    ASSERT_TRUE(b.SetSize(before + 1, 0));
    EXPECT_EQ(SizesOf(b).reserved, RoundUp(before + before / 2, gran)) << round;
    EXPECT_EQ(memcmp(b.GetData(), "abc", 3), 0);  // the bytes in use moved along
    EXPECT_EQ(b.GetData()[before], 0);
  }
}

TEST(Buffer, GrowStepsAndFixedRanges) {
  const UINT gran = Granularity();
  struct {
    int ctorStep;
    int callStep;
    bool grows;
    UINT reserved;  // after growing to 0x10001 bytes
  } cases[] = {
      {0x20000, 0, true, RoundUp(0x30000, gran)},  // the buffer's own step
      {0x20000, 0x40000, true, RoundUp(0x50000, gran)},
      {0, 0x100, true, RoundUp(0x10100, gran)},
      {-1, 0, false, 0x10000},  // fixed at construction
      {-7, 0, false, 0x10000},  // any negative step is -1
      {0, -1, false, 0x10000},  // forbidden by the call
  };
  for (const auto& c : cases) {
    CBuffer b(0x10000, c.ctorStep);
    EXPECT_TRUE(b.SetSize(0x10000, c.callStep));  // within the reservation always works
    EXPECT_EQ(b.SetSize(0x10001, c.callStep), c.grows ? TRUE : FALSE) << c.ctorStep << " " << c.callStep;
    Sizes s = SizesOf(b);
    EXPECT_EQ(s.reserved, c.reserved) << c.ctorStep << " " << c.callStep;
    EXPECT_EQ(s.used, c.grows ? 0x10001u : 0x10000u);
  }
}

TEST(Buffer, LockedMemoryStaysInItsRange) {
  CBuffer b(0x10000, 0);
  BYTE* locked = b.LockMemory();
  EXPECT_NE(locked, nullptr);
  EXPECT_TRUE(b.SetSize(0x8000, 0));
  EXPECT_FALSE(b.SetSize(0x10001, 0));
  EXPECT_EQ(b.Append("x", 1, 0), 0x8001u);
  EXPECT_EQ(b.GetData(), locked);
  b.UnlockMemory();
  EXPECT_TRUE(b.SetSize(0x10001, 0));
  EXPECT_EQ(b.GetData()[0x8000], 'x');

  CBuffer fixed(0x10000, -1);
  fixed.LockMemory();
  fixed.UnlockMemory();  // a fixed buffer stays fixed
  EXPECT_FALSE(fixed.SetSize(0x10001, 0));
}

TEST(Buffer, AppendInsertAndStrings) {
  CBuffer b(0x1000, 0);
  EXPECT_EQ(b.Append("hello", 5, 0), 5u);
  EXPECT_EQ(b.Insert(0, ">", 1, 0), 1u);
  EXPECT_EQ(b.Insert(3, "--", 2, 0), 5u);
  EXPECT_EQ(b.Insert(99, "!", 1, 0), 9u);  // beyond the size: appends
  EXPECT_EQ(Text(b), ">he--llo!");

  CBuffer s(0x1000, 0);
  EXPECT_EQ(s.AppendString(u"", 0), 2u);
  EXPECT_EQ(s.AppendLine(u"ab", 0), (UINT)TRUE);
  EXPECT_EQ(s.GetSize(), 10u);
  const BYTE line[] = {0, 0, 'a', 0, 'b', 0, '\r', 0, '\n', 0};
  EXPECT_EQ(memcmp(s.GetData(), line, sizeof line), 0);
  EXPECT_EQ(s.InsertString(0, u"xy", 0), 6u);
  EXPECT_EQ(s.GetSize(), 16u);
  EXPECT_EQ(s.RemoveString(0), 0u);  // "xy" and its terminator
  EXPECT_EQ(s.GetSize(), 10u);
  EXPECT_EQ(memcmp(s.GetData(), line, sizeof line), 0);
}

TEST(Buffer, Remove) {
  struct {
    UINT offset;
    int n;
    UINT result;
    std::string after;
  } cases[] = {
      {2, 3, 2, "ab" "fgh"},
      {0, 0, 0, "abcdefgh"},
      {2, -1, 2, "ab"},        // negative: cut at the offset
      {2, 6, 2, "ab"},         // exactly the rest
      {2, 100, 2, "ab"},       // too many
      {7, 1, 7, "abcdefg"},
      {8, 1, ~0u, "abcdefgh"}, // at the size
      {50, 1, ~0u, "abcdefgh"},
  };
  for (const auto& c : cases) {
    CBuffer b(0x1000, 0);
    b.Append("abcdefgh", 8, 0);
    EXPECT_EQ(b.Remove(c.offset, c.n), c.result) << c.offset << " " << c.n;
    EXPECT_EQ(Text(b), c.after) << c.offset << " " << c.n;
    // What was cut off reads as zero when the buffer grows again.
    b.SetSize(8, 0);
    for (UINT i = (UINT)c.after.size(); i < 8; i++) EXPECT_EQ(b.GetData()[i], 0) << i;
  }
}

TEST(Buffer, RemoveStringStopsAtTheEndOfTheData) {
  CBuffer b(0x1000, 0);
  b.Append("ab", 2, 0);
  b.Append("c", 1, 0);  // "abc": no terminator, odd length
  EXPECT_EQ(b.RemoveString(0), 0u);
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.RemoveString(0), ~0u);
}

TEST(Buffer, GrowthThatWouldOverflowFails) {
  CBuffer b(0x1000, 0);
  b.Append("0123456789abcdef", 16, 0);
  for (UINT n : {0xFFFFFFF0u, 0xFFFFFFEFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(b.Append("z", n, 0), ~0u) << n;
    EXPECT_EQ(b.Insert(4, "z", n, 0), ~0u) << n;
  }
  EXPECT_EQ(Text(b), "0123456789abcdef");
}

TEST(Buffer, EmptyCompactFreeAndStatistics) {
  const UINT page = [] {
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    return si.dwPageSize;
  }();
  CBuffer::MEMINFO before;
  CBuffer::GetMemInfo(before);
  {
    CBuffer b(0x10000, 0);
    CBuffer::MEMINFO now;
    CBuffer::GetMemInfo(now);
    EXPECT_EQ(now.buffers, before.buffers + 1);
    EXPECT_EQ(now.reserved, before.reserved + 0x10000);

    b.SetSize(3 * page + 5, 0);
    Sizes s = SizesOf(b);
    EXPECT_EQ(s.committed, 4 * page);
    CBuffer::GetMemInfo(now);
    EXPECT_EQ(now.used, before.used + 3 * page + 5);
    EXPECT_EQ(now.committed, before.committed + 4 * page);

    b.SetSize(page + 1, 0);
    b.Compact();
    EXPECT_EQ(SizesOf(b).committed, 2 * page);

    b.Append("x", 1, 0);
    b.Empty(FALSE);
    s = SizesOf(b);
    EXPECT_EQ(s.used, 0u);
    EXPECT_EQ(s.committed, 2 * page);
    for (UINT i = 0; i < s.committed; i++) ASSERT_EQ(b.GetData()[i], 0) << i;

    b.SetSize(10, 0);
    b.Empty(TRUE);
    EXPECT_EQ(SizesOf(b).committed, 0u);
    EXPECT_TRUE(b.SetSize(10, 0));  // the range is still there

    b.Free();
    s = SizesOf(b);
    EXPECT_EQ(s.used, 0u);
    EXPECT_EQ(s.reserved, 0u);
    EXPECT_EQ(s.committed, 0u);
    EXPECT_EQ(b.GetData(), nullptr);
    CBuffer::GetMemInfo(now);
    EXPECT_EQ(now.reserved, before.reserved);
    EXPECT_EQ(now.committed, before.committed);
    EXPECT_EQ(now.used, before.used);
    b.Append("y", 1, 0);
  }
  CBuffer::MEMINFO after;
  CBuffer::GetMemInfo(after);
  EXPECT_EQ(after.buffers, before.buffers);
  EXPECT_EQ(after.reserved, before.reserved);
  EXPECT_EQ(after.committed, before.committed);
  EXPECT_EQ(after.used, before.used);
}

// ---- CList ----

struct Named : CListEntry {
  std::string name;
  std::vector<std::string>* log;
  Named(CList& l, CListEntry* pos, const char* n, std::vector<std::string>* lg)
      : CListEntry(l, pos), name(n), log(lg) {}
  ~Named() override {
    if (log) log->push_back("~" + name);
  }
};

std::string Order(const CList& l) {
  std::string s;
  for (CListEntry* e = l.GetFirst(); e; e = e->GetNext()) s += static_cast<Named*>(e)->name;
  std::string back;
  for (CListEntry* e = l.GetLast(); e; e = e->GetPrev()) back.insert(0, static_cast<Named*>(e)->name);
  EXPECT_EQ(s, back);  // both directions agree
  EXPECT_EQ(l.GetCount(), s.size());
  return s;
}

TEST(List, InsertionPositionsAndMoves) {
  CList l;
  Named* a = new Named(l, LISTPOS_LAST, "A", nullptr);
  Named* b = new Named(l, LISTPOS_LAST, "B", nullptr);
  new Named(l, LISTPOS_FIRST, "F", nullptr);
  new Named(l, a, "x", nullptr);
  EXPECT_EQ(Order(l), "FAxB");
  EXPECT_TRUE(l.IsInList(b));
  EXPECT_EQ(b->GetList(), &l);

  b->MoveAfter(LISTPOS_FIRST);
  EXPECT_EQ(Order(l), "BFAx");
  b->MoveAfter(b);
  EXPECT_EQ(Order(l), "BFAx");
  b->MoveAfter(a);
  EXPECT_EQ(Order(l), "FABx");
  a->MoveAfter(LISTPOS_LAST);
  EXPECT_EQ(Order(l), "FBxA");

  CList other;
  Named* o = new Named(other, LISTPOS_LAST, "O", nullptr);
  a->MoveAfter(o);  // an entry of another list is no position in this one
  EXPECT_EQ(Order(l), "FBxA");
  EXPECT_FALSE(l.IsInList(o));

  delete b;  // an entry unlinks itself
  EXPECT_EQ(Order(l), "FxA");
}

TEST(List, ClearDeletesLastToFirst) {
  std::vector<std::string> log;
  CList l;
  for (const char* n : {"A", "B", "C"}) new Named(l, LISTPOS_LAST, n, &log);
  l.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"~C", "~B", "~A"}));
  EXPECT_EQ(l.GetCount(), 0u);
  EXPECT_EQ(l.GetFirst(), nullptr);
  new Named(l, LISTPOS_LAST, "D", &log);  // the destructor clears too
}

struct ListWalk {
  std::vector<std::string>* log;
  Named* dropWhenCalled;  // the walk releases the last other reference of this one
  std::string stopAt;
};

BOOL ListProc(CListEntry* e, UINT a, LPARAM b) {
  ListWalk* w = reinterpret_cast<ListWalk*>(b);
  Named* n = static_cast<Named*>(e);
  EXPECT_EQ(a, 3u);
  w->log->push_back(n->name);
  if (n == w->dropWhenCalled) {
    EXPECT_EQ(n->Release(), 1);  // the walk's own reference keeps it alive
    w->log->push_back(n->GetNext() ? "alive" : "?");
  }
  return n->name == w->stopAt ? 0 : 1;
}

TEST(List, EnumHoldsEachEntryDuringItsCall) {
  std::vector<std::string> log;
  CList l;
  ListWalk w{&log, nullptr, ""};
  EXPECT_TRUE(l.Enum(ListProc, 3, reinterpret_cast<LPARAM>(&w)));

  new Named(l, LISTPOS_LAST, "A", &log);
  Named* b = new Named(l, LISTPOS_LAST, "B", &log);
  new Named(l, LISTPOS_LAST, "C", &log);
  w.dropWhenCalled = b;
  EXPECT_TRUE(l.Enum(ListProc, 3, reinterpret_cast<LPARAM>(&w)));
  // B dies at the walk's release, after C was read, and the walk goes on to C.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "alive", "~B", "C"}));
  EXPECT_EQ(Order(l), "AC");

  log.clear();
  w = {&log, nullptr, "A"};
  EXPECT_FALSE(l.Enum(ListProc, 3, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(log, std::vector<std::string>{"A"});
  log.clear();
}

// ---- CTree ----

struct TNode : CTreeNode {
  std::string name;
  std::vector<std::string>* log;
  TNode(CTree* t, const char* n, std::vector<std::string>* lg) : CTreeNode(t), name(n), log(lg) {}
  TNode(CTreeNode* parent, CTreeNode* pos, const char* n, std::vector<std::string>* lg)
      : CTreeNode(parent, pos), name(n), log(lg) {}
  ~TNode() override {
    if (log) log->push_back("~" + name);
  }
  void OnReparent(CTreeNode* node) override {
    if (log) log->push_back(name + "^" + (node ? static_cast<TNode*>(node)->name : "null"));
  }
};

// The subtree below n as "name(children...)", checking the links both ways.
std::string Shape(const CTreeNode* n) {
  std::string s = static_cast<const TNode*>(n)->name;
  if (!n->GetFirstChild()) return s;
  s += "(";
  const CTreeNode* prev = nullptr;
  for (const CTreeNode* c = n->GetFirstChild(); c; c = c->GetNext()) {
    EXPECT_EQ(c->GetParent(), n);
    EXPECT_EQ(c->GetPrev(), prev);
    EXPECT_EQ(c->GetTree(), n->GetTree());
    if (prev) s += ",";
    s += Shape(c);
    prev = c;
  }
  EXPECT_EQ(n->GetLastChild(), prev);
  return s + ")";
}

TEST(Tree, ChildPositions) {
  struct {
    int position;  // 0 first, 1 last, 2 after A
    std::string shape;
  } cases[] = {{1, "R(A,B,N)"}, {0, "R(N,A,B)"}, {2, "R(A,N,B)"}};
  for (const auto& c : cases) {
    CTree tree(nullptr);
    TNode* r = new TNode(&tree, "R", nullptr);
    TNode* a = new TNode(r, TREEPOS_LAST, "A", nullptr);
    new TNode(r, TREEPOS_LAST, "B", nullptr);
    CTreeNode* pos = c.position == 0 ? TREEPOS_FIRST : c.position == 1 ? TREEPOS_LAST : a;
    new TNode(r, pos, "N", nullptr);
    EXPECT_EQ(Shape(r), c.shape);
    EXPECT_EQ(tree.GetRoot(), r);
    EXPECT_EQ(r->GetTree(), &tree);
  }
}

TEST(Tree, DestructionGoesLastToFirstBottomUp) {
  std::vector<std::string> log;
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", &log);
  TNode* n = new TNode(r, TREEPOS_LAST, "N", &log);
  TNode* a = new TNode(n, TREEPOS_LAST, "A", &log);
  new TNode(a, TREEPOS_LAST, "A1", &log);
  new TNode(n, TREEPOS_LAST, "B", &log);
  delete n;
  // The node's own destructor body runs first; its children then go last
  // to first, each child's own children before it.
  EXPECT_EQ(log, (std::vector<std::string>{"~N", "~B", "~A1", "~A"}));
  EXPECT_EQ(Shape(r), "R");
}

TEST(Tree, RootsOfTheTree) {
  std::vector<std::string> log;
  CTree* tree = new CTree(&log);
  EXPECT_EQ(tree->GetOwner(), &log);
  TNode* r = new TNode(tree, "R", &log);
  TNode* second = new TNode(tree, "S", &log);  // the tree has a root already
  EXPECT_EQ(tree->GetRoot(), r);
  EXPECT_EQ(second->GetTree(), nullptr);
  tree->SetRoot(second);
  tree->SetRoot(nullptr);
  EXPECT_EQ(tree->GetRoot(), r);

  // A root deleted directly leaves the tree without a root, not a dangling one.
  delete r;
  EXPECT_EQ(tree->GetRoot(), nullptr);
  tree->SetRoot(second);
  EXPECT_EQ(second->GetTree(), tree);
  new TNode(second, TREEPOS_LAST, "C", &log);
  delete tree;
  EXPECT_EQ(log, (std::vector<std::string>{"~R", "~S", "~C"}));
}

TEST(Tree, IsChild) {
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", nullptr);
  TNode* a = new TNode(r, TREEPOS_LAST, "A", nullptr);
  TNode* b = new TNode(r, TREEPOS_LAST, "B", nullptr);
  TNode* a1 = new TNode(a, TREEPOS_LAST, "A1", nullptr);
  struct {
    CTreeNode* node;
    CTreeNode* other;
    BOOL expected;
  } cases[] = {
      {a1, a, TRUE},  {a1, r, TRUE},  {a, r, TRUE},    {a, b, FALSE},
      {a, a1, FALSE}, {a, a, FALSE},  {r, a, FALSE},   {a1, nullptr, FALSE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.node->IsChild(c.other), c.expected)
        << static_cast<TNode*>(c.node)->name << " " << (c.other ? static_cast<TNode*>(c.other)->name : "null");
}

TEST(Tree, SetParentMovesASubtree) {
  std::vector<std::string> log;
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", &log);
  TNode* a = new TNode(r, TREEPOS_LAST, "A", &log);
  TNode* b = new TNode(r, TREEPOS_LAST, "B", &log);
  TNode* a1 = new TNode(a, TREEPOS_LAST, "A1", &log);
  new TNode(a1, TREEPOS_LAST, "A2", &log);

  a->SetParent(b, TREEPOS_FIRST);
  EXPECT_EQ(Shape(r), "R(B(A(A1(A2))))");
  EXPECT_EQ(log, (std::vector<std::string>{"A1^B", "A2^B"}));  // the nodes below the moved one

  // Below itself would cut the subtree off in a loop: refused.
  log.clear();
  a->SetParent(a, TREEPOS_LAST);
  a->SetParent(a1, TREEPOS_LAST);
  r->SetParent(a1, TREEPOS_LAST);
  EXPECT_EQ(Shape(r), "R(B(A(A1(A2))))");
  EXPECT_TRUE(log.empty());

  // Into another tree: the subtree belongs to that tree from then on.
  CTree other(nullptr);
  TNode* o = new TNode(&other, "O", nullptr);
  a->SetParent(o, TREEPOS_LAST);
  EXPECT_EQ(Shape(o), "O(A(A1(A2)))");
  EXPECT_EQ(a1->GetTree(), &other);
  EXPECT_EQ(Shape(r), "R(B)");
  log.clear();
}

TEST(Tree, AdoptKeepsTheOrderOfTheRun) {
  struct {
    int position;  // 0 first, 1 last, 2 after X
    std::string shape;
  } cases[] = {
      {0, "R(S(A,D),T(B,C,X,Y))"},
      {1, "R(S(A,D),T(X,Y,B,C))"},
      {2, "R(S(A,D),T(X,B,C,Y))"},
  };
  for (const auto& c : cases) {
    CTree tree(nullptr);
    TNode* r = new TNode(&tree, "R", nullptr);
    TNode* s = new TNode(r, TREEPOS_LAST, "S", nullptr);
    TNode* t = new TNode(r, TREEPOS_LAST, "T", nullptr);
    new TNode(s, TREEPOS_LAST, "A", nullptr);
    TNode* b = new TNode(s, TREEPOS_LAST, "B", nullptr);
    TNode* cc = new TNode(s, TREEPOS_LAST, "C", nullptr);
    new TNode(s, TREEPOS_LAST, "D", nullptr);
    TNode* x = new TNode(t, TREEPOS_LAST, "X", nullptr);
    new TNode(t, TREEPOS_LAST, "Y", nullptr);
    CTreeNode* pos = c.position == 0 ? TREEPOS_FIRST : c.position == 1 ? TREEPOS_LAST : x;
    t->Adopt(b, cc, pos);
    EXPECT_EQ(Shape(r), c.shape) << c.position;
  }
}

TEST(Tree, AdoptSkipsItsOwnAncestors) {
  std::vector<std::string> log;
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", &log);
  TNode* a = new TNode(r, TREEPOS_LAST, "A", &log);
  TNode* b = new TNode(r, TREEPOS_LAST, "B", &log);
  TNode* b1 = new TNode(b, TREEPOS_LAST, "B1", &log);
  TNode* c = new TNode(r, TREEPOS_LAST, "C", &log);
  b1->Adopt(a, c, TREEPOS_LAST);  // B is B1's parent and stays where it is
  EXPECT_EQ(Shape(r), "R(B(B1(A,C)))");
  // Every move tells every node below the adopting node.
  EXPECT_EQ(log, (std::vector<std::string>{"C^B1", "A^B1", "C^B1"}));
  log.clear();
}

TEST(Tree, AdoptChildrenOfAndInsertAsParent) {
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", nullptr);
  TNode* p = new TNode(r, TREEPOS_LAST, "P", nullptr);
  for (const char* n : {"A", "B", "C"}) new TNode(p, TREEPOS_LAST, n, nullptr);
  TNode* q = new TNode(r, TREEPOS_LAST, "Q", nullptr);
  new TNode(q, TREEPOS_LAST, "Z", nullptr);

  q->AdoptChildrenOf(p, TREEPOS_FIRST);
  EXPECT_EQ(Shape(r), "R(P,Q(A,B,C,Z))");
  q->AdoptChildrenOf(p, TREEPOS_FIRST);  // nothing to adopt
  EXPECT_EQ(Shape(r), "R(P,Q(A,B,C,Z))");

  // The new parent takes the children in their order.
  TNode* m = new TNode(static_cast<CTreeNode*>(nullptr), TREEPOS_LAST, "M", nullptr);
  EXPECT_EQ(m->GetParent(), nullptr);
  m->InsertAsParent(q);
  EXPECT_EQ(Shape(r), "R(P,Q(M(A,B,C,Z)))");
  // Refused when the node lies below this one: nothing moves.
  m->InsertAsParent(m->GetFirstChild());
  EXPECT_EQ(Shape(r), "R(P,Q(M(A,B,C,Z)))");
  // A childless node just gets this one as its child.
  TNode* n = new TNode(static_cast<CTreeNode*>(nullptr), TREEPOS_LAST, "N", nullptr);
  n->InsertAsParent(p);
  EXPECT_EQ(Shape(r), "R(P(N),Q(M(A,B,C,Z)))");
}

struct TreeWalk {
  std::vector<std::string> seen;
  std::string stopAt;
  TNode* release;  // the call releases the last other reference of this one
};

BOOL TreeProc(CTreeNode* node, UINT a, LPARAM b) {
  TreeWalk* w = reinterpret_cast<TreeWalk*>(b);
  EXPECT_EQ(a, 9u);
  TNode* n = static_cast<TNode*>(node);
  w->seen.push_back(n->name);
  if (n == w->release) n->Release();
  return n->name == w->stopAt ? 0 : 1;
}

TEST(Tree, TraverseAndEnumChildren) {
  std::vector<std::string> log;
  CTree tree(nullptr);
  TNode* r = new TNode(&tree, "R", &log);
  TNode* a = new TNode(r, TREEPOS_LAST, "A", &log);
  new TNode(a, TREEPOS_LAST, "A1", &log);
  new TNode(a, TREEPOS_LAST, "A2", &log);
  TNode* b = new TNode(r, TREEPOS_LAST, "B", &log);
  new TNode(b, TREEPOS_LAST, "B1", &log);
  new TNode(r, TREEPOS_LAST, "C", &log);

  TreeWalk w;
  EXPECT_TRUE(r->Traverse(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"R", "A", "A1", "A2", "B", "B1", "C"}));

  // From a node the walk goes on through its following siblings.
  w = {};
  EXPECT_TRUE(b->Traverse(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"B", "B1", "C"}));

  // A zero result inside a subtree ends the whole walk.
  w = {{}, "A1", nullptr};
  EXPECT_FALSE(r->Traverse(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"R", "A", "A1"}));

  w = {};
  EXPECT_TRUE(r->EnumChildren(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"A", "B", "C"}));
  w = {{}, "B", nullptr};
  EXPECT_FALSE(r->EnumChildren(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"A", "B"}));

  // A child whose last other reference goes during its call dies at the
  // walk's release, after its next sibling was read.
  w = {{}, "", b};
  EXPECT_TRUE(r->EnumChildren(TreeProc, 9, reinterpret_cast<LPARAM>(&w)));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(log, (std::vector<std::string>{"~B", "~B1"}));
  EXPECT_EQ(Shape(r), "R(A(A1,A2),C)");
  log.clear();
}

}  // namespace
