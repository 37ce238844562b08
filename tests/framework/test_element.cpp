// The element tree without a scene: counters and their edges, the initial
// flags, children made under disabled or paused parents, command routing,
// the sibling ring and groups.
#include <gtest/gtest.h>

#include <telbor/element.h>
#include <telbor/messages.h>
#include <telbor/tree.h>

#include <string>
#include <vector>

namespace {

// Records how often each hook ran, so the tests can compare the number of edges with the counters,
// which move without a hook when no edge is crossed.
struct Counting : CElement {
  Counting(CElement* parent, int id, UINT flags) : CElement(parent, id, flags) {}
  void OnEnable(BOOL enabled) override { (enabled ? enables : disables)++; }
  void OnPause(BOOL paused) override { (paused ? pauses : resumes)++; }
  UINT OnCommand(UINT cmd, LPARAM lParam) override {
    commands.push_back(cmd);
    // Passing the command on to the base is what lets it climb; without this call the parents in
    // the routing test would record nothing.
    return CElement::OnCommand(cmd, lParam);
  }
  int enables = 0, disables = 0, pauses = 0, resumes = 0;
  std::vector<UINT> commands;
};

class Elements : public ::testing::Test {
 protected:
  // The tree is declared before root and so is built first, which matters because root's
  // constructor takes its address.
  Elements() : tree(nullptr), root(new CElement(&tree)) {}
  Counting* Make(CElement* parent, int id, UINT flags = 0) {
    // The downcast holds because the object handed to Create is a Counting. A null result stays
    // null through the cast.
    return static_cast<Counting*>(CElement::Create(new Counting(parent, id, flags)));
  }
  CTree tree;
  CElement* root;
};

TEST_F(Elements, CreateRunsOnInitAndAppliesTheInitialFlagsAsCounters) {
  EXPECT_EQ(CElement::Create(nullptr), nullptr);
  Counting* e = Make(root, 1, EF_DISABLED | EF_PAUSED);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetDisableCount(), 1);
  EXPECT_EQ(e->GetPauseCount(), 1);
  EXPECT_EQ(e->disables, 1);
  EXPECT_EQ(e->pauses, 1);
  EXPECT_EQ(e->GetFlags() & (EF_DISABLED | EF_PAUSED), EF_DISABLED | EF_PAUSED);
  // Enable returns the new count. Going from 1 to 0 is the edge that runs the enable hook and
  // clears EF_DISABLED.
  EXPECT_EQ(e->Enable(TRUE), 0u);
  EXPECT_EQ(e->enables, 1);
  EXPECT_EQ(e->GetFlags() & EF_DISABLED, 0u);
  // Enabling past 0 goes to -1; the next disable then has no edge.
  e->Enable(TRUE);
  EXPECT_EQ(e->GetDisableCount(), -1);
  e->Enable(FALSE);
  EXPECT_EQ(e->disables, 1);
  EXPECT_TRUE(e->IsEnabled());
  e->SetEnabled(FALSE);
  EXPECT_EQ(e->GetDisableCount(), 1);
  EXPECT_EQ(e->disables, 2);
  e->SetEnabled(TRUE);
  EXPECT_EQ(e->GetDisableCount(), 0);
}

TEST_F(Elements, CountersReachTheChildrenAndFollowTheirEdgesOnly) {
  Counting* parent = Make(root, 1);
  Counting* child = Make(parent, 2);
  // The parent's count runs 1, 2, 1. Only the first step is an edge, so the child is disabled once
  // and stays at 1; had each call been passed down, its count would have reached 2 on the way.
  parent->Enable(FALSE);
  parent->Enable(FALSE);
  parent->Enable(TRUE);
  EXPECT_EQ(parent->GetDisableCount(), 1);
  EXPECT_EQ(child->GetDisableCount(), 1);
  EXPECT_EQ(child->disables, 1);
  EXPECT_EQ(child->enables, 0);

  // A parent that is never paused still pauses its children.
  Counting* holder = Make(root, 3, EF_NOPAUSE);
  Counting* inner = Make(holder, 4);
  // EF_NOPAUSE keeps the holder's own count at 0 and its hook silent, yet the call still travels
  // to the element below.
  EXPECT_EQ(holder->Pause(TRUE), 0u);
  EXPECT_FALSE(holder->IsPaused());
  EXPECT_EQ(holder->pauses, 0);
  EXPECT_TRUE(inner->IsPaused());
  holder->Pause(FALSE);
  EXPECT_FALSE(inner->IsPaused());
  EXPECT_EQ(inner->resumes, 1);
}

TEST_F(Elements, AChildMadeUnderADisabledOrPausedParentStartsWithItsCounters) {
  Counting* parent = Make(root, 1);
  parent->Enable(FALSE);
  root->Pause(TRUE);
  // The child did not exist when either call was made, so its counts must come from its parent at
  // creation. Starting at 0 would send it to -1 once the parent is enabled again.
  Counting* child = Make(parent, 2);
  EXPECT_EQ(child->GetDisableCount(), 1);
  EXPECT_EQ(child->GetPauseCount(), 1);
  EXPECT_EQ(child->GetFlags() & (EF_DISABLED | EF_PAUSED), EF_DISABLED | EF_PAUSED);
  // Its hooks ran as on any edge, once each.
  EXPECT_EQ(child->disables, 1);
  EXPECT_EQ(child->pauses, 1);
  // Under a never-paused parent the pauses that passed through it count.
  Counting* holder = Make(root, 3, EF_NOPAUSE);
  Counting* inner = Make(holder, 4);
  EXPECT_EQ(inner->GetPauseCount(), 1);
  EXPECT_EQ(inner->pauses, 1);
  EXPECT_EQ(holder->pauses, 0);
  // Twice paused, a new child counts both and has one edge.
  root->Pause(TRUE);
  // Root has been paused twice by now, so this element starts at 2. The two resumes below take it
  // through 1 to 0, and only the last one is an edge, which is why its resume hook runs once.
  Counting* twice = Make(parent, 6);
  EXPECT_EQ(twice->GetPauseCount(), 2);
  EXPECT_EQ(twice->pauses, 1);
  root->Pause(FALSE);
  EXPECT_EQ(twice->resumes, 0);
  // One enable and one resume of the parents bring everything back together.
  parent->Enable(TRUE);
  root->Pause(FALSE);
  EXPECT_EQ(child->GetDisableCount(), 0);
  EXPECT_EQ(child->GetPauseCount(), 0);
  EXPECT_EQ(inner->GetPauseCount(), 0);
  EXPECT_EQ(child->enables, 1);
  EXPECT_EQ(child->resumes, 1);
  EXPECT_EQ(twice->resumes, 1);
  EXPECT_EQ(twice->GetFlags() & (EF_DISABLED | EF_PAUSED), 0u);
  // A child that asks to be disabled too stays so after its parent is enabled.
  parent->Enable(FALSE);
  // The parent's disable and the element's own flag add up to 2 but give a single edge. Enabling
  // the parent removes only its share and leaves 1.
  Counting* own = Make(parent, 5, EF_DISABLED);
  EXPECT_EQ(own->GetDisableCount(), 2);
  EXPECT_EQ(own->disables, 1);
  parent->Enable(TRUE);
  EXPECT_EQ(own->GetDisableCount(), 1);
  EXPECT_FALSE(own->IsEnabled());
}

TEST_F(Elements, SetFlagsDrivesTheCountersToTheNewBits) {
  Counting* e = Make(root, 1);
  EXPECT_EQ(e->SetFlags(EF_DISABLED | EF_PAUSED), 0u);
  EXPECT_EQ(e->GetDisableCount(), 1);
  EXPECT_EQ(e->GetPauseCount(), 1);
  // Raises the disable count to 2, so that SetFlags(0) has to go down two steps to clear the bit.
  // Its return value is the flags as they were before the call.
  e->Enable(FALSE);
  EXPECT_EQ(e->SetFlags(0), EF_DISABLED | EF_PAUSED);
  EXPECT_EQ(e->GetDisableCount(), 0);
  EXPECT_EQ(e->GetPauseCount(), 0);
  e->SetFlags(EF_NOPAUSE | EF_PAUSED);  // never paused: no endless drive
  EXPECT_EQ(e->GetPauseCount(), 0);
}

TEST_F(Elements, CommandsClimbThroughTheElementsThatNotifyTheirParent) {
  Counting* top = Make(root, 1);
  Counting* middle = Make(top, 2, EF_NOTIFYPARENT);
  Counting* leaf = Make(middle, 3, EF_NOTIFYPARENT);
  // The leaf and the middle element carry EF_NOTIFYPARENT, so 42 is recorded by each and handed
  // up. The top one lacks the flag, and the climb through the parents ends there.
  leaf->OnCommand(42, 0);
  EXPECT_EQ(leaf->commands, std::vector<UINT>{42});
  EXPECT_EQ(middle->commands, std::vector<UINT>{42});
  EXPECT_EQ(top->commands, std::vector<UINT>{42});
  Counting* plain = Make(top, 4);
  plain->OnCommand(7, 0);  // to the scene, of which there is none here
  EXPECT_EQ(top->commands, std::vector<UINT>{42});
}

TEST_F(Elements, SiblingsFormARingAndGroupsRunToTheNextGroupStart) {
  Counting* only = Make(root, 9);
  EXPECT_EQ(only->GetElement(GET_NEXT), only);
  EXPECT_EQ(only->GetElement(GET_PREV), only);
  // It has to leave root's ring before the others are made; otherwise it would sit between e and a
  // and break the wraparound checked below.
  delete only;
  Counting* a = Make(root, 1, EF_GROUP);
  Counting* b = Make(root, 2);
  Counting* c = Make(root, 3);
  Counting* d = Make(root, 4, EF_GROUP);
  Counting* e = Make(root, 5);
  EXPECT_EQ(e->GetElement(GET_NEXT), a);
  EXPECT_EQ(a->GetElement(GET_PREV), e);
  struct Case {
    CElement* from;
    enumGET dir;
    CElement* to;
  };
  // The groups are a, b, c and d, e, each opened by an EF_GROUP element. Stepping past either end
  // wraps inside the group: c goes on to a, not to d, and e goes on to d, although its next
  // sibling in the ring is a.
  const Case cases[] = {{c, GET_NEXT, a}, {b, GET_NEXT, c}, {e, GET_NEXT, d}, {a, GET_NEXT, b},
                        {a, GET_PREV, c}, {d, GET_PREV, e}, {b, GET_PREV, a}, {e, GET_PREV, d}};
  for (const Case& k : cases)
    EXPECT_EQ(k.from->GetGroupElement(k.dir), k.to)
        << static_cast<CElement*>(k.from)->GetID() << (k.dir == GET_NEXT ? " next" : " prev");
}

TEST_F(Elements, AViewElementsHandleNamesItUntilItGoes) {
  CViewElement* v = static_cast<CViewElement*>(CElement::Create(new CViewElement(root, ~0u, 5, 0)));
  ASSERT_NE(v, nullptr);
  const UINT handle = v->GetHandle();
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(CViewElement::FromHandle(handle), v);
  EXPECT_EQ(CViewElement::FromHandle(0), nullptr);
  EXPECT_EQ(CViewElement::FromHandle(0x12345678), nullptr);
  // The number outlives the element, so a holder of the handle gets null from the lookup instead
  // of a dangling pointer.
  delete v;
  EXPECT_EQ(CViewElement::FromHandle(handle), nullptr);
  CViewElement* w = static_cast<CViewElement*>(CElement::Create(new CViewElement(root, ~0u, 6, 0)));
  EXPECT_NE(w->GetHandle(), handle);  // the slot's next user gets another handle
  EXPECT_EQ(CViewElement::FromHandle(handle), nullptr);
}

TEST_F(Elements, TheCapturedStateIsTakenFromTheMessage) {
  CViewElement* v = static_cast<CViewElement*>(CElement::Create(new CViewElement(root, ~0u, 5, 0)));
  // Sending the same message twice shows that the state is set from wParam and not toggled: a
  // toggle would be off again after the second one. The pushed state goes along with the capture.
  v->OnMouse(LWM_CAPTURE, 1, 0);
  v->OnMouse(LWM_CAPTURE, 1, 0);
  EXPECT_TRUE(v->IsCaptured());
  EXPECT_TRUE(v->IsPushed());
  v->OnMouse(LWM_CAPTURE, 0, 0);
  v->OnMouse(LWM_CAPTURE, 0, 0);
  EXPECT_FALSE(v->IsCaptured());
  EXPECT_FALSE(v->IsPushed());
}

}  // namespace
