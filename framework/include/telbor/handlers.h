// The input and time handlers: they turn the frame window's messages and the
// passing of time into broadcasts for the objects that listen (elements,
// timers, accelerator tables, input controls, the audio handler).
//
// Every handler is a server of the observer pair (CServerConnector); most are
// also clients of another handler. The title owns the activation handler, the
// pause handler and two joystick handlers; each scene owns a keyboard, mouse,
// idle and time handler.
//
//   activation (title)  -> pause handler, joystick handlers, audio handler
//   pause (title)       -> mouse handlers, time handlers while they have
//                          clients, joystick handlers, audio handler, root elements
//   keyboard (scene)    -> audio handler, pause handler (pause key), idle
//                          handler, accelerator tables, input controls
//   mouse (scene)       -> idle handler, carry and cursor handlers, input controls
//   time (scene)        -> timers, idle handler
#pragma once

#include <telbor/connector.h>
#include <telbor/api.h>

#include <cstddef>

// malloc and free for the handler classes: a failed allocation answers nullptr,
// which the title and the scene report as a failed start-up or opening.
#define TELBOR_HANDLER_ALLOCATOR                       \
  static void* operator new(size_t size) noexcept;    \
  static void operator delete(void* p) noexcept;

class CScene;
class CViewElement;

// A server that is also a client of another handler.
class TELBOR_API CHandler : public CServerConnector, public CClientConnector {
 public:
  TELBOR_HANDLER_ALLOCATOR
  CHandler() = default;
  ~CHandler() override;
};

// Follows the program's activation; broadcasts WM_ACTIVATEAPP (wParam 1 or 0)
// when it changes, and any other message it is given unchanged.
class TELBOR_API CActivateHandler : public CServerConnector {
 public:
  TELBOR_HANDLER_ALLOCATOR
  CActivateHandler();
  ~CActivateHandler() override;
  // WM_ACTIVATEAPP and WM_ACTIVATE count as "active or not" (the low word of
  // wParam non-zero), so a click activation (2) after an activation changes
  // nothing.
  void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  static BOOL IsActive();
};

// Pauses and resumes the title: a counter, broadcast as LWM_PAUSE on its edges.
class TELBOR_API CPauseHandler : public CHandler {
 public:
  explicit CPauseHandler(CActivateHandler* activate);
  ~CPauseHandler() override;
  // Deactivation pauses, activation resumes; the release of the pause key
  // toggles (while the pause handler listens to the keyboard).
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // TRUE adds a pause, FALSE takes one away (never below 0). On an edge:
  // LWM_PAUSE (pause, count) to the clients, then the frame window's
  // full-screen update. Answers the count.
  int Pause(BOOL pause);
  static BOOL IsPaused();
  // Listens (TRUE) or stops listening to the current scene's keyboard handler.
  void EnablePauseKey(BOOL enable);
  int GetCount() const { return count; }

 private:
  int count;
};

// A relay: there is no joystick, so it only broadcasts what it is given.
class TELBOR_API CJoystickHandler : public CHandler {
 public:
  CJoystickHandler(UINT index, CActivateHandler* activate, CPauseHandler* pause);
  ~CJoystickHandler() override;
  void SetAdvise(CClientConnector* client) override;
  void Unadvise(CClientConnector* client) override;
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  static UINT GetNumJoysticks() { return 0; }
  static BOOL IsAttached(UINT) { return FALSE; }
  void GetJoyBox(RECT&) const {}
  UINT GetIndex() const { return index; }

 private:
  UINT index;
  UINT reserved;
};

// The keys of a scene.
class TELBOR_API CKeyboardHandler : public CServerConnector {
 public:
  TELBOR_HANDLER_ALLOCATOR
  // Subscribes the title's audio handler (volume and mute keys).
  explicit CKeyboardHandler(CScene* scene);
  ~CKeyboardHandler() override;
  // Ctrl+Shift+Alt+V posts LWM_CTRLSHIFTALT_V to the frame window and goes no
  // further; a key TakesKey drops goes no further either; while the title is
  // paused only the pause key goes on; while disabled nothing does; the
  // capture element gets the key first, then the clients.
  void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // While an element holds the capture (a dialog), a key that was already
  // down when the capture changed (one still held from play as a dialog
  // opens) does not act: its repeats and their characters are dropped (FALSE)
  // until it is released; its release goes on. Keeps track of the keys
  // pressed since the capture changed, so asking twice answers the same.
  BOOL TakesKey(UINT msg, WPARAM wParam, LPARAM lParam);
  // Answers the previous capture; nullptr releases; a disabled element is refused.
  CViewElement* SetCapture(CViewElement* element);
  void ReleaseCapture();
  // Releases the capture when element holds it.
  void Cancel(CViewElement* element);
  // FALSE adds one to the disable count, TRUE takes one away; answers the count.
  int Enable(BOOL enable);
  CViewElement* GetCapture() const { return capture; }
  int GetDisableCount() const { return disableCount; }

 private:
  void ForgetKeys();

  static constexpr UINT kKeyBytes = 32;
  CScene* scene;
  CViewElement* capture;
  int disableCount;
  BYTE keysPressed[kKeyBytes] = {};  // by virtual key: pressed since the capture changed
  BYTE keysHeld[kKeyBytes] = {};     // by scan code: held from before, their repeats dropped
};

// The stylus of a scene (points in scene coordinates).
class TELBOR_API CMouseHandler : public CHandler {
 public:
  explicit CMouseHandler(CScene* scene);
  // Releases the capture.
  ~CMouseHandler() override;
  // WM_CAPTURECHANGED ends the capture (the element is told, LWM_CAPTURE
  // (0, 0) is broadcast). Any other message records the point and, unless the
  // title is paused, goes to the clients and then to the capture element, or
  // to the element under the pointer. Before a stylus press (left button down
  // or double click) is told to anyone, the cursor handler tracks the point
  // and the element that will get the press decides whether the press is
  // taken (IsStylusTaken).
  void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The pause broadcast: pausing releases the capture and ends a taken press.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // TRUE from a stylus press that a button, a dialog or an element inside a
  // dialog takes, to its release: the players' input methods hear nothing of
  // that press (its moves and its release included). A press on any other
  // element, or on no element, is the players' as well.
  BOOL IsStylusTaken() const { return taken; }
  // Answers the previous capture; nullptr releases; a disabled element is
  // refused. An element that loses the capture to another one is told first.
  CViewElement* SetCapture(CViewElement* element);
  void ReleaseCapture();
  void Cancel(CViewElement* element);
  CViewElement* GetCapture() const { return capture; }
  // The last pointer position (process-wide).
  static void GetPos(POINT& pt);
  static void GenerateMouseMove() {}

 private:
  void CaptureEnded();

  CScene* scene;
  CViewElement* capture;
  BOOL taken;  // the press that holds the stylus belongs to a button or a dialog
};

// The scene clock: unpaused milliseconds since the first client subscribed.
class TELBOR_API CTimeHandler : public CHandler {
 public:
  CTimeHandler(CScene* scene, UINT pendingBit);
  ~CTimeHandler() override;
  // The first client starts the clock (and sets the pending bit); the last
  // one to leave stops it and sets it back to 0.
  void SetAdvise(CClientConnector* client) override;
  void Unadvise(CClientConnector* client) override;
  // Resuming restarts the tick base, so paused time is not counted.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // Advances the clock to now and broadcasts LWM_TIMETICK (clock) when it moved.
  void Tick();
  UINT GetClock() const { return clock; }
  UINT GetBit() const { return bit; }

 private:
  void Stopped();

  CScene* scene;
  DWORD base;
  UINT clock;
  UINT bit;
};

// Calls the scene's OnIdle once its period has passed without input.
class TELBOR_API CIdleHandler : public CClientConnector {
 public:
  TELBOR_HANDLER_ALLOCATOR
  CIdleHandler(CScene* scene, CTimeHandler* time);
  ~CIdleHandler() override;
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // 0 stops it; any other period listens to the keys and the stylus and
  // starts the countdown.
  void SetIdleTime(UINT period);
  // Starts the countdown again (nothing while the period is 0).
  void ResetIdleTime();
  UINT GetPeriod() const { return period; }
  UINT GetDue() const { return due; }
  UINT GetIdleCount() const { return idleCount; }

 private:
  CScene* scene;
  CTimeHandler* time;
  UINT period;
  UINT due;  // clock value; 0 while stopped
  UINT idleCount;
};
