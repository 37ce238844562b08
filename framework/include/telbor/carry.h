// CCarryHandler: drags a view element with the stylus.
//
// While something is carried the element's draw object follows the pointer
// (above everything unless asked otherwise), the elements it passes over are
// asked whether they accept it (OnCarry code 4, whose result is the target's
// answer), and on release the carried element learns whether it was dropped
// (code 1) or the carry was cancelled (code 2), with the target and its answer.
// The handler listens to the scene's mouse handler only while it carries.
#pragma once

#include <telbor/connector.h>
#include <telbor/api.h>

class CDrawObj;
class CScene;
class CViewElement;

// Flags of SetDragCarry.
enum : UINT {
  CARRY_KEEPCURSOR = 0x01,  // the cursor stays shown
  CARRY_KEEPLEVEL = 0x02,   // the draw object keeps its level
  CARRY_CENTRE = 0x00,      // placement (bits 0xF0): centred on the pointer
  CARRY_OFFSET = 0x20,      // at the pointer plus the given point
  CARRY_GRAB = 0x40,        // the given point is the grab point; the pointer moves there
  CARRY_PLACEMASK = 0xF0,
};
constexpr int CARRY_LEVEL = 0x7FFFFFFE;

class TELBOR_API CCarryHandler : public CClientConnector {
 public:
  explicit CCarryHandler(CScene* scene);
  ~CCarryHandler() override;
  // malloc and free: nullptr when out of memory.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // Ends a running carry (cancelled) first; nullptr or an element without a draw
  // object starts nothing.
  void SetDragCarry(CViewElement* element, UINT flags, POINT* pt);
  // Drop (TRUE) or cancel (FALSE); nothing when nothing is carried.
  void ReleaseDragCarry(BOOL drop);
  // The scene calls it for an element that is disabled or destroyed: the
  // carried one ends the carry (cancelled); a target is dropped without being
  // called again.
  void Cancel(CViewElement* element);
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  CViewElement* GetCarried() const { return carried; }
  CViewElement* GetTarget() const { return target; }
  int GetAnswer() const { return answer; }

 private:
  void Subscribe(BOOL on);

  CScene* scene;
  CViewElement* carried;
  CDrawObj* draw;
  CViewElement* target;
  int answer;
  BYTE pickMode;
  int level;
  POINT grab;
  BOOL subscribed;
};
