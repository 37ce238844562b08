// CElement, CViewElement and CRootElement: the nodes of a scene's element
// tree.
//
// Every object that lives in a scene, seen or not, is an element: a tree node
// with a command id, a resource id, a flag word and two counters, one for
// disabling and one for pausing, that the tree propagates downwards.
// CViewElement adds what an element needs to be seen and pointed at: a view
// state, the ties to a draw object, and the hooks through which the scene's
// handlers deliver the stylus, keys, hovering, carrying and child-window
// messages. CRootElement is the root of each scene's tree; it listens to the
// title's pause handler and pauses the whole tree.
//
// Every element is created through CElement::Create(new ...), which runs its
// OnInit and deletes it when that fails. The parent owns its children.
//
// A draw object's 32-bit id names its element through a handle (GetHandle):
// a deleted element's handle names nothing, so a stale draw object never
// leads to freed memory.
#pragma once

#include <telbor/connector.h>
#include <telbor/tree.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CAnimObj;
class CBuffer;
class CDrawObj;

// Element flags. The low 16 bits mean the same for every element; the high
// bits belong to each class.
enum : UINT {
  EF_HIDDEN = 0x1,
  EF_DISABLED = 0x2,
  EF_PAUSED = 0x4,
  EF_NOTIFYPARENT = 0x8,
  EF_PICKABLE = 0x10,
  EF_PICKBOUNDS = 0x20,
  EF_PICKHIDDEN = 0x40,
  EF_TABSTOP = 0x100,
  EF_GROUP = 0x200,
  EF_HOTCURSOR = 0x400,
  EF_SCROLLABLE = 0x800,
  EF_DRAWHOVER = 0x1000,
  EF_NOPAUSE = 0x2000,
  EF_HIDEWHENPAUSED = 0x4000,
  EF_PARENTFONT = 0x8000,
};

// View states.
enum : UINT {
  VS_CAPTURED = 0x2,
  VS_PUSHED = 0x4,
  VS_CHECKED = 0x8,
  VS_BROWSED = 0x10,
};

// Carry codes of OnCarry.
enum : UINT {
  CARRY_START = 0,
  CARRY_DROP = 1,
  CARRY_CANCEL = 2,
  CARRY_TARGET = 3,   // to the carried element: wParam 1 entered / 0 left
  CARRY_ARRIVE = 4,   // to a target: wParam 1 entered / 0 left
};

enum enumGET { GET_PREV = 0, GET_NEXT = 1 };

class TELBOR_API CElement : public CTreeNode {
 public:
  // The root form: an unlinked node that the tree takes as its root.
  explicit CElement(CTree* tree);
  CElement(CElement* parent, int id, UINT flags);
  CElement(CElement* parent, UINT resid, int id, UINT flags);

  // Runs e's OnInit; deletes e and answers nullptr when that fails.
  static void* Create(CElement* e);

  // ---- virtual operations, in slot order ----
  ~CElement() override;
  UINT GetClassID() const override;
  // (slot 2: CTreeNode::OnReparent)
  virtual void GetBrowseInfo(CBuffer* buffer);
  // To the parent with EF_NOTIFYPARENT, else to the scene.
  virtual UINT OnCommand(UINT id, LPARAM lParam);
  virtual void OnEnable(BOOL enabled);
  virtual BOOL OnInit();
  virtual void OnPause(BOOL paused);
  // Replaces the flag word; answers the old one.
  virtual UINT SetFlags(UINT flags);
  virtual void Show(BOOL show);
  virtual HWND GetWindow();
  virtual UINT GetDlgCode() const;
  virtual CAnimObj* GetAnimObj();
  virtual CDrawObj* GetDrawObj();

  // Children first; answers the disable counter.
  UINT Enable(BOOL enable);
  UINT SetEnabled(BOOL enabled);
  UINT Pause(BOOL pause);
  BOOL SetResourceID(UINT resid, BOOL freeOld);
  // The next or previous sibling, the siblings taken as a ring.
  CElement* GetElement(enumGET dir) const;
  CElement* GetGroupElement(enumGET dir) const;

  int GetID() const { return id; }
  void SetID(int newId) { id = newId; }
  UINT GetResourceID() const { return resid; }
  UINT GetFlags() const { return flags; }
  int GetDisableCount() const { return disableCount; }
  int GetPauseCount() const { return pauseCount; }
  BOOL IsEnabled() const { return disableCount <= 0; }
  BOOL IsPaused() const { return pauseCount > 0; }
  BOOL IsResourceFound() const { return resFound; }
  CElement* GetParentElement() const { return static_cast<CElement*>(GetParent()); }

 protected:
  // Takes the counters of the parent chain, so a child made under a disabled
  // or paused parent starts disabled or paused with it (OnInit calls it, once
  // the element is built, so its OnPause and OnEnable run as on any edge).
  void InheritCounters();

  int id;
  UINT resid;
  UINT flags;
  int disableCount;
  int pauseCount;
  BOOL resFound;
  UINT initFlags;  // the flags given at creation, which OnInit applies
};

class TELBOR_API CViewElement : public CElement {
 public:
  CViewElement(CElement* parent, UINT resid, int id, UINT flags);

  // ---- virtual operations (CElement's, then these in slot order) ----
  ~CViewElement() override;
  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  void OnEnable(BOOL enabled) override;
  BOOL OnInit() override;
  virtual UINT IsHot();
  virtual void OnBrowse(BOOL over);
  virtual int OnCarry(UINT code, WPARAM wParam, LPARAM lParam);
  virtual void OnDraw();
  virtual int OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual int OnMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  // Posts LWM_ELEMENTCOMMAND (id, this) into the scene's queue.
  virtual void OnClick();
  virtual int PtIn(int x, int y);
  virtual int OnCtlColor(HDC hdc, LRESULT& brush);

  void DrawObjInit(UINT resid, int x, int y, UINT flags);
  void DrawObjSetPick(UINT flags);
  void DrawObjShow(BOOL show);
  void AnimObjShow(BOOL show);
  void SetPushed(BOOL pushed);

  UINT GetViewState() const { return viewState; }
  BOOL IsCaptured() const { return (viewState & VS_CAPTURED) != 0; }
  BOOL IsPushed() const { return (viewState & VS_PUSHED) != 0; }
  BOOL IsBrowsed() const { return (viewState & VS_BROWSED) != 0; }

  // The 32-bit id that the element's draw object carries.
  UINT GetHandle() const { return handle; }
  // The living view element of a handle, or nullptr.
  static CViewElement* FromHandle(UINT handle);
  // The element of a draw object (through its id), or nullptr.
  static CViewElement* FromDrawObj(CDrawObj* obj);

 protected:
  UINT viewState;

 private:
  UINT handle;
};

class TELBOR_API CRootElement : public CElement, public CClientConnector {
 public:
  // The root of tree; listens to the title's pause handler.
  explicit CRootElement(CTree* tree);
  ~CRootElement() override;
  void GetBrowseInfo(CBuffer* buffer) override;
  // LWM_PAUSE: pauses or resumes the tree and shows or hides the pause image.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
};

// The view element whose draw object is obj's draw part, or nullptr.
TELBOR_API CViewElement* ViewElementFromAnimObj(CAnimObj* obj);
