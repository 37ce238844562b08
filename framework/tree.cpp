/*
 * Keeps nodes in an ordered tree, with siblings in a doubly linked list and a pointer in each node
 * to the tree it belongs to. Link and Unlink do the pointer work, and the moving methods are built
 * on them: a node is unlinked, linked at its new place, and the nodes below are told through
 * OnReparent. A parent owns its children, and deleting a node or the tree deletes everything below
 * it.
 */
#include <telbor/tree.h>

// ---- CTree ----

CTree::CTree(void* treeOwner) : root(nullptr), owner(treeOwner) {}

CTree::~CTree() {
  CTreeNode* node = root;
  // Cleared first, so the root's destructor finds that it is no longer the tree's root and leaves
  // this half-destroyed object alone.
  root = nullptr;
  delete node;
}

UINT CTree::GetClassID() const { return CLASSID_TREE; }

void CTree::SetRoot(CTreeNode* node) {
  // The first root stays: a second one is ignored, not swapped in.
  if (!node || root) return;
  root = node;
  node->SetTreeBelow(this);
}

// ---- CTreeNode ----

CTreeNode::CTreeNode(CTree* owner)
    : tree(nullptr), parent(nullptr), firstChild(nullptr), lastChild(nullptr), nextSibling(nullptr), prevSibling(nullptr) {
  if (owner) owner->SetRoot(this);
}

CTreeNode::CTreeNode(CTreeNode* newParent, CTreeNode* position)
    : tree(nullptr), parent(nullptr), firstChild(nullptr), lastChild(nullptr), nextSibling(nullptr), prevSibling(nullptr) {
  if (newParent) Link(newParent, position);
}

CTreeNode::~CTreeNode() {
  // The children go while this node is still linked; each takes itself out of the list in its own
  // destructor.
  if (lastChild) DeleteChildren();
  Unlink();
  // A root deleted directly leaves its tree without one, not with a dangling one.
  if (tree && tree->root == this) tree->root = nullptr;
}

UINT CTreeNode::GetClassID() const { return CLASSID_TREENODE; }

void CTreeNode::OnReparent(CTreeNode*) {}

// Links the unlinked node under newParent at the position (a position that is
// not a child of newParent counts as the end).
void CTreeNode::Link(CTreeNode* newParent, CTreeNode* position) {
  // With children A and B, position A gives A, new, B.
  CTreeNode* after;  // the sibling to follow, nullptr for the front
  if (position == TREEPOS_FIRST)
    after = nullptr;
  else if (position == TREEPOS_LAST || position->parent != newParent)
    after = newParent->lastChild;
  else
    after = position;
  parent = newParent;
  prevSibling = after;
  // Read before the neighbours are changed, since the next step overwrites after->nextSibling.
  nextSibling = after ? after->nextSibling : newParent->firstChild;
  if (prevSibling)
    prevSibling->nextSibling = this;
  else
    newParent->firstChild = this;
  if (nextSibling)
    nextSibling->prevSibling = this;
  else
    newParent->lastChild = this;
  // A root that is linked under a node is no longer its tree's root.
  if (tree && tree->root == this) tree->root = nullptr;
  // Moves within one tree skip the walk over the whole subtree.
  if (tree != newParent->tree) SetTreeBelow(newParent->tree);
}

void CTreeNode::Unlink() {
  if (!parent) return;
  if (prevSibling)
    prevSibling->nextSibling = nextSibling;
  else
    parent->firstChild = nextSibling;
  if (nextSibling)
    nextSibling->prevSibling = prevSibling;
  else
    parent->lastChild = prevSibling;
  // The tree pointer stays, so a detached node still names its former tree.
  parent = nextSibling = prevSibling = nullptr;
}

void CTreeNode::SetTreeBelow(CTree* t) {
  tree = t;
  for (CTreeNode* c = firstChild; c; c = c->nextSibling) c->SetTreeBelow(t);
}

void CTreeNode::NotifyBelow(CTreeNode* top, CTreeNode* arg) {
  for (CTreeNode* c = top->firstChild; c; c = c->nextSibling) {
    c->OnReparent(arg);
    NotifyBelow(c, arg);
  }
}

void CTreeNode::DeleteChildren() {
  // lastChild is read afresh each time because the child's destructor unlinks it and moves the
  // pointer back; that is what ends the loop.
  while (CTreeNode* child = lastChild) {
    if (child->lastChild) child->DeleteChildren();
    delete child;
  }
}

void CTreeNode::SetParent(CTreeNode* newParent, CTreeNode* position) {
  // A node cannot go below itself: that would cut its subtree off in a loop.
  if (newParent == this || (newParent && newParent->IsChild(this))) return;
  Unlink();
  // A null parent leaves the node detached, its subtree intact.
  if (newParent) Link(newParent, position);
  NotifyBelow(this, newParent);
}

// Works from last to first, putting each node in front of the one placed before, which keeps their
// order. Moving X, Y, Z to the front of A gives Z A, then Y Z A, then X Y Z A.
void CTreeNode::Adopt(CTreeNode* first, CTreeNode* last, CTreeNode* position) {
  CTreeNode* placed = nullptr;  // the node moved before, which the next one goes in front of
  for (CTreeNode* node = last; node;) {
    // Must be read before Unlink clears it.
    CTreeNode* earlier = node->prevSibling;
    const bool done = node == first || !earlier;
    if (node != this && !IsChild(node)) {
      node->Unlink();
      if (!placed)
        node->Link(this, position);
      else
        node->Link(this, placed->prevSibling ? placed->prevSibling : TREEPOS_FIRST);
      NotifyBelow(this, this);
      placed = node;
    }
    if (done) break;
    node = earlier;
  }
}

void CTreeNode::AdoptChildrenOf(CTreeNode* other, CTreeNode* position) {
  if (other && other->firstChild) Adopt(other->firstChild, other->lastChild, position);
}

// Puts node above this one and hands node's former children down: N(a, b) becomes N(x(a, b)) when
// x calls this with N.
void CTreeNode::InsertAsParent(CTreeNode* node) {
  if (!node || node == this) return;
  CTreeNode* first = node->firstChild;
  CTreeNode* last = node->lastChild;
  SetParent(node, TREEPOS_FIRST);
  if (parent != node) return;  // refused: node lies below this node
  if (first) Adopt(first, last, TREEPOS_LAST);
}

BOOL CTreeNode::IsChild(const CTreeNode* node) const {
  if (!node) return FALSE;
  for (const CTreeNode* p = parent; p; p = p->parent)
    if (p == node) return TRUE;
  return FALSE;
}

BOOL CTreeNode::EnumChildren(ENUMPROC proc, UINT a, LPARAM b) const {
  BOOL result = TRUE;
  CTreeNode* child = firstChild;
  while (child) {
    // The reference keeps the child alive if the callback lets go of it. The next sibling is read
    // after the callback, which may relink nodes, but before Release, which may destroy the child.
    child->AddRef();
    result = proc(child, a, b);
    CTreeNode* following = child->nextSibling;
    child->Release();
    if (!result) break;
    child = following;
  }
  return result;
}

BOOL CTreeNode::TraverseFrom(CTreeNode* node, ENUMPROC proc, UINT a, LPARAM b) {
  BOOL result = TRUE;
  while (node) {
    node->AddRef();
    result = proc(node, a, b);
    if (result && node->firstChild) result = TraverseFrom(node->firstChild, proc, a, b);
    CTreeNode* following = node->nextSibling;
    node->Release();
    if (!result) break;
    node = following;
  }
  return result;
}

// Visits parents before children, and goes on to the siblings that follow this node. A FALSE from
// the callback stops the whole walk.
BOOL CTreeNode::Traverse(ENUMPROC proc, UINT a, LPARAM b) { return TraverseFrom(this, proc, a, b); }
