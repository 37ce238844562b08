// Cursors and the scene's cursor handler.
//
// A cursor decides what the pointer looks like: a system cursor loaded from a
// module (CCursorLoad), a bitmap drawn in the scene above everything
// (CCursorDraw), an animated bitmap (CCursorAnim), or a pair that switches
// between a normal and a hot cursor (CCursorHot). The library keeps five
// standard cursors for the whole process; the values 0 to 4 stand for them
// wherever a cursor is asked for: 0 none, 1 wait, 2 no, 3 arrow, 4 the
// library's own.
//
// Each scene's CCursorHandler shows the current cursor and tracks the element
// under the pointer (the browsed element): it picks it from the scene's draw
// view, tells elements when the pointer enters and leaves them, and turns the
// cursor hot over elements that ask for it. It listens to the scene's mouse
// handler only while the cursor is active. Every cursor that is not standard
// belongs to the cursor handler of the scene that was current when it was made.
#pragma once

#include <quarrin/anim_dib.h>
#include <quarrin/draw_dib.h>
#include <telbor/handlers.h>
#include <telbor/ptr_array.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CCursorHandler;
class CScene;
class CViewElement;

// The standard cursors' values.
enum : UINT {
  CURSOR_STD_NONE = 0,
  CURSOR_STD_WAIT = 1,
  CURSOR_STD_NO = 2,
  CURSOR_STD_ARROW = 3,
  CURSOR_STD_TELBOR = 4,
  CURSOR_STD_COUNT = 5,
};

// The cursor handler's state bits.
enum : UINT {
  CURSOR_SHOWN = 0x01,
  CURSOR_INSCENE = 0x02,
  CURSOR_POINTING = 0x04,
  CURSOR_ENABLED = 0x10,
  BROWSE_ENABLED = 0x20,
  CURSOR_REACTIVATE = 0x100,  // asks the state update to activate the cursor again
};

class TELBOR_API CCursor : public CTelborBaseObj {
 public:
  // A cursor that is not standard joins the current scene's cursor handler.
  CCursor(BOOL standard, BOOL pointing);
  // ---- virtual operations, in slot order ----
  // A cursor that is not standard leaves its handler. The system cursor is
  // shared and never destroyed.
  ~CCursor() override;
  UINT GetClassID() const override;
  // Switched on or off at scene point (x, y); the system cursor to show.
  virtual HCURSOR Activate(BOOL on, int x, int y, BOOL hot);
  // The pointer moved while the cursor is on.
  virtual void Set(int x, int y, BOOL hot);

  HCURSOR GetSystemCursor() const { return sysCursor; }
  BOOL IsStandard() const { return standard; }
  BOOL IsPointing() const { return pointing; }

  // A standard cursor (nullptr for a value of 5 or more, or before the library
  // made them); a cursor pointer passes through unchanged.
  static CCursor* Standard(UINT value);

 protected:
  HCURSOR sysCursor;
  BOOL standard;
  BOOL pointing;

 private:
  CCursorHandler* owner;  // the handler whose list holds the cursor; nullptr for standard ones
};

class TELBOR_API CCursorLoad : public CCursor {
 public:
  // The module's cursor resource id (a nullptr module: the platform's predefined
  // cursors); module and id both 0 make a cursor that hides the pointer.
  CCursorLoad(BOOL standard, HINSTANCE module, UINT id, BOOL pointing);
};

class TELBOR_API CCursorDraw : public CCursor, public CDrawDib {
 public:
  // On the current scene at the top level, never picked.
  CCursorDraw(UINT resid, BOOL pointing, int hotX, int hotY);
  ~CCursorDraw() override;
  HCURSOR Activate(BOOL on, int x, int y, BOOL hot) override;
  void Set(int x, int y, BOOL hot) override;

  UINT GetImage() const { return image; }
  POINT GetHotSpot() const { return POINT{hotX, hotY}; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  UINT image;
  int hotX, hotY;
};

class TELBOR_API CCursorAnim : public CCursor, public CAnimDib {
 public:
  CCursorAnim(UINT resid, QUEUEMSG** script, UINT count, BOOL pointing, int hotX, int hotY);
  ~CCursorAnim() override;
  HCURSOR Activate(BOOL on, int x, int y, BOOL hot) override;
  void Set(int x, int y, BOOL hot) override;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  UINT image;
  QUEUEMSG** script;
  UINT scriptCount;
  int hotX, hotY;
};

class TELBOR_API CCursorHot : public CCursor {
 public:
  // hot nullptr: the normal cursor serves for both.
  CCursorHot(CCursor* normal, CCursor* hot);
  HCURSOR Activate(BOOL on, int x, int y, BOOL hot) override;
  void Set(int x, int y, BOOL hot) override;
  BOOL IsHot() const { return hotState; }

 private:
  CCursor* Of(BOOL state) const { return state ? hotCursor : normalCursor; }
  CCursor* normalCursor;
  CCursor* hotCursor;
  BOOL hotState;
};

// The cursors a handler owns: deletes each through its virtual destructor.
class TELBOR_API CCursorArray : public CQuickObjectPtrArray {
 public:
  CCursorArray() : CQuickObjectPtrArray(0u) {}
  ~CCursorArray() override;
  void DeleteItem(void* item) override;
};

class TELBOR_API CCursorHandler : public CHandler {
 public:
  // The arrow as current cursor; the state update with 0x33 activates it and
  // subscribes the handler to the scene's mouse handler.
  explicit CCursorHandler(CScene* scene);
  ~CCursorHandler() override;

  // From the mouse handler: LWM_CAPTURE and the pointer messages.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // What a pointer message does: the cursor follows the last pointer position
  // (while active) and the element picked there becomes the browsed one
  // (while hovering is active). The mouse handler calls it before it tells
  // anyone of a stylus press, so the element that gets the press is known.
  void Track();

  // A value below 5 selects a standard cursor. Answers the previous cursor.
  CCursor* SetCursor(CCursor* cursor);
  CCursor* SetCursor(UINT standardValue) { return SetCursor(CCursor::Standard(standardValue)); }
  void SetCursorHot(BOOL hot);
  // Shows and hides nest: the cursor shows while the counter is 0 or above.
  void ShowCursor(BOOL show);
  void SetBrowse(CViewElement* element);
  CViewElement* GetBrowse() const;
  // Forgets the element when it is the browsed one (or the capture).
  void Cancel(CViewElement* element);
  // The enabled view element whose draw object is picked topmost at the scene
  // point, or nullptr.
  static CViewElement* GetPicked(int x, int y);
  void Refresh();
  // Moves the platform's pointer to the scene point.
  void SetCursorPos(int x, int y);
  // WM_SETCURSOR from the frame window.
  void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void SetInScene(BOOL in);
  void ClearState(UINT bits);
  void SetState(UINT bits);
  void AddCursor(CCursor* cursor);
  void RemoveCursor(CCursor* cursor);

  CCursor* GetCursor() const { return current; }
  HCURSOR GetSystemCursor() const { return currentSys; }
  UINT GetState() const { return state; }
  BOOL IsHot() const { return hot; }
  int GetShowCount() const { return showCount; }
  CViewElement* GetCapture() const { return capture; }
  const CCursorArray& GetCursors() const { return cursors; }
  BOOL IsCursorActive() const { return (state & 0x13) == 0x13; }
  BOOL IsBrowseActive() const { return (state & 0x37) == 0x37; }

 private:
  void UpdateState(UINT f);
  static POINT LastPos();

  CScene* scene;
  CCursor* current;
  HCURSOR currentSys;
  CViewElement* capture;
  int showCount;
  BOOL hot;
  UINT state;
  BOOL subscribed;
  CCursorArray cursors;
};

// Made when the library loads and deleted when it unloads (the library's
// entry does both).
TELBOR_API void TelborCreateStandardCursors();
TELBOR_API void TelborDeleteStandardCursors();
