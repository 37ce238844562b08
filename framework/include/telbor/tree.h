// CTree and CTreeNode: an intrusive ordered tree.
//
// A node owns its children: destroying it destroys its subtree, children last
// to first and each subtree bottom up. The tree owns its root. The scene's
// element tree is built on these classes.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CTree;
class CTreeNode;

// Insertion positions: the first child, the last child, or any child of the
// new parent after which to insert.
#define TREEPOS_FIRST ((CTreeNode*)0)
#define TREEPOS_LAST ((CTreeNode*)1)

class TELBOR_API CTree : public CTelborBaseObj {
 public:
  explicit CTree(void* owner);
  CTree(const CTree&) = delete;
  CTree& operator=(const CTree&) = delete;
  // Deletes the root, and so the whole tree.
  ~CTree() override;
  UINT GetClassID() const override;

  // Takes the node as root when it is not nullptr and there is no root yet.
  void SetRoot(CTreeNode* node);

  CTreeNode* GetRoot() const { return root; }
  void* GetOwner() const { return owner; }

 private:
  friend class CTreeNode;
  CTreeNode* root;
  void* owner;
};

class TELBOR_API CTreeNode : public CTelborBaseObj {
 public:
  typedef BOOL (*ENUMPROC)(CTreeNode* node, UINT a, LPARAM b);

  CTreeNode(const CTreeNode&) = delete;
  CTreeNode& operator=(const CTreeNode&) = delete;

  // ---- virtual operations, in slot order ----
  // Deletes the children, then unlinks the node.
  ~CTreeNode() override;
  UINT GetClassID() const override;
  // Called on the nodes below a moved node; empty.
  virtual void OnReparent(CTreeNode* node);

  // Deletes the children last to first, each child's own children before it.
  void DeleteChildren();
  // Moves the node under parent at the position (a nullptr parent only unlinks
  // it). Refused when the parent is the node itself or lies below it.
  void SetParent(CTreeNode* parent, CTreeNode* position);
  // Moves the sibling run from first to last under this node at the
  // position, keeping its order. Nodes of the run that are this node or
  // above it stay where they are.
  void Adopt(CTreeNode* first, CTreeNode* last, CTreeNode* position);
  void AdoptChildrenOf(CTreeNode* other, CTreeNode* position);
  // Puts this node between node and its children: this becomes node's only
  // child and the former children, in their order, this node's.
  void InsertAsParent(CTreeNode* node);
  // TRUE when node is this node's parent or a further ancestor.
  BOOL IsChild(const CTreeNode* node) const;
  // Calls proc for the children, first to last, with the reference
  // discipline and stopping rule of CList::Enum.
  BOOL EnumChildren(ENUMPROC proc, UINT a, LPARAM b) const;
  // Pre-order walk from this node through its following siblings; a node's
  // children are visited when its call answered non-zero. Stops at the first
  // call that answers 0 and answers the last result.
  BOOL Traverse(ENUMPROC proc, UINT a, LPARAM b);

  CTree* GetTree() const { return tree; }
  CTreeNode* GetParent() const { return parent; }
  CTreeNode* GetFirstChild() const { return firstChild; }
  CTreeNode* GetLastChild() const { return lastChild; }
  CTreeNode* GetNext() const { return nextSibling; }
  CTreeNode* GetPrev() const { return prevSibling; }

 protected:
  // An unlinked node that the tree takes as root (when it has none yet).
  explicit CTreeNode(CTree* tree);
  // A node linked under parent at the position; a nullptr parent leaves it unlinked.
  CTreeNode(CTreeNode* parent, CTreeNode* position);

 private:
  friend class CTree;
  void Link(CTreeNode* newParent, CTreeNode* position);
  void Unlink();
  void SetTreeBelow(CTree* t);
  static void NotifyBelow(CTreeNode* top, CTreeNode* arg);
  static BOOL TraverseFrom(CTreeNode* node, ENUMPROC proc, UINT a, LPARAM b);

  CTree* tree;
  CTreeNode* parent;
  CTreeNode* firstChild;
  CTreeNode* lastChild;
  CTreeNode* nextSibling;
  CTreeNode* prevSibling;
};
