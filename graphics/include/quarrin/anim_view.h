// CAnimView and CAnimObj: the draw view that runs animation scripts, and the
// script state of one animated object.
//
// An animated object (CAnimDib, CAnimGeom, CAnimText) is a CAnimObj joined
// with a draw part. It runs one script at a time (anim_script.h), started
// with CAnimView::QStart. The view keeps the running objects in a list and
// steps them whenever Service is called: there is no timer and no thread;
// each pass compares the tick count with every object's deadlines and takes
// at most one step of its current record.
//
// Deadlines are tick counts compared by signed difference, so the wrap of the
// counter stalls nothing; a deadline of 0 means "not set".
//
// Callbacks of scripts run under a guard: one at a time (a second one is
// refused and retried on the next pass), and an object destroyed inside its
// callback is never touched again.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/anim_script.h>
#include <quarrin/draw_view.h>

class CAnimObj;
class CAnimDib;
class CAnimGeom;
class CAnimText;

// The first object started (TRUE), the last one stopped (FALSE).
typedef void (*ANIMATINGPROC)(void* data, int animating);
// Notify records of scripts.
typedef void (*NOTIFYPROC)(void* data, CAnimObj* obj, UINT a, UINT b, UINT c);
// The object (CAnimObj*) that a script names by id, or nullptr.
typedef void* (*GETOBJECTPROC)(void* data, CAnimObj* asking, UINT id);

// One frame of an object's frame stack: a script, a loop or a sub-script.
struct ANIMFRAME {
  QUEUEMSG** messages;
  UINT index;  // of the next record
  UINT count;
  UINT loops;  // loops left (0 = endless)
};

// Depth of the frame stack.
constexpr UINT ANIM_FRAMES = 4;

class QUARRIN_API CAnimView : public CDrawView {
 public:
  // A draw view with no objects running and no procedures.
  CAnimView();
  CAnimView(const CAnimView&) = delete;
  CAnimView& operator=(const CAnimView&) = delete;

  // Virtual operations added to CDrawView's, in slot order.
  // The notify procedure when one is set.
  virtual void OnNotify(CAnimObj* obj, UINT a, UINT b, UINT c);
  // The lookup procedure's answer when one is set, else nullptr.
  virtual void* OnGetObject(CAnimObj* asking, UINT id);

  BOOL Init(HWND window, HDC dc, UINT width, UINT height, UINT bitsPerPixel);

  // A new animated object at level, initialised; nullptr when memory is short or
  // its Init fails.
  CAnimDib* CreateDibObj(int level);
  CAnimGeom* CreateGeomObj(int level);
  CAnimText* CreateTextObj(int level);

  void SetAnimatingProc(ANIMATINGPROC proc, void* data);
  void SetNotifyProc(NOTIFYPROC proc, void* data);
  void SetGetObjectProc(GETOBJECTPROC proc, void* data);

  HWND GetHWnd() const { return window; }
  void SetHWnd(HWND hwnd) { window = hwnd; }

  // Pauses or resumes every running object.
  void Pause(int on);

  // Starts (or restarts) a script on obj. FALSE when obj or messages is null
  // or count is 0.
  BOOL QStart(CAnimObj* obj, QUEUEMSG** messages, UINT count);
  // Stops obj's script when it runs; answers 0 in every case.
  int QStop(CAnimObj* obj);
  // Runs a callback or notify record of obj under the call guard. FALSE when
  // another callback is running (try again later) or obj was destroyed in
  // the call (obj must not be touched then); TRUE when done.
  BOOL QCall(CAnimObj* obj, QUEUEMSG* message);
  // *found = OnGetObject (asking, id) under the same guard, with its answers.
  BOOL QGetObject(CAnimObj* asking, UINT id, void** found);

  // One pass over the running objects.
  void Service();

  // ---- state ----
  UINT GetAnimatingCount() const { return animatingCount; }
  UINT GetListCount() const { return listCount; }
  CAnimObj* GetFirst() const { return first; }

 private:
  friend class CAnimObj;

  CAnimObj* first = nullptr;   // head of the running list (oldest start first)
  CAnimObj* last = nullptr;    // tail
  CAnimObj* cursor = nullptr;  // during a pass, the object to visit next
  HWND window = nullptr;       // target of the scripts' post and send records
  UINT animatingCount = 0;  // objects started and not yet stopped
  UINT listCount = 0;       // objects in the running list
  UINT idleUntil = 0;       // every running object only waits until then: passes
                            // before it have nothing to do; 0 = not known
  ANIMATINGPROC animatingProc = nullptr;
  void* animatingData = nullptr;
  NOTIFYPROC notifyProc = nullptr;
  void* notifyData = nullptr;
  GETOBJECTPROC getObjectProc = nullptr;
  void* getObjectData = nullptr;

  void Append(CAnimObj* obj);
  void Remove(CAnimObj* obj);
  void CountStart();
  void CountStop();
  BOOL CallBusy() const { return rec && rec->callbackObject ? TRUE : FALSE; }
  // The guard's entry: FALSE when another callback runs.
  BOOL EnterCall(CAnimObj* obj);
  // The guard's exit: FALSE when obj was destroyed during the call.
  BOOL LeaveCall(CAnimObj* obj, CDrawObj* marker);
};

class QUARRIN_API CAnimObj {
 public:
  // Idle, every field zero but the view.
  explicit CAnimObj(CAnimView* view);
  // Copies the whole state; a running original's copy is linked into the
  // running list and counted as animating. The derived copies point draw at
  // their own draw part.
  CAnimObj(const CAnimObj& other);
  CAnimObj& operator=(const CAnimObj&) = delete;

  // Virtual operations, in slot order.
  // Stops the script (without hiding) when the object has a view.
  virtual ~CAnimObj();
  // TRUE where the object has a frame range to step during moves.
  virtual BOOL IsRange();
  // Called when a fetched record has an opcode of 100 or more.
  virtual void next_message_hook(QUEUEMSG* message);
  // Processes a record that the engine does not know; TRUE when done.
  virtual BOOL process_message_hook(QUEUEMSG* message);
  // Clears the script state.
  virtual void queue_stop();

  BOOL Init();

  BOOL Start(QUEUEMSG** messages, UINT count);
  int Stop();
  // Stops the script; hides the draw part when hide is non-zero. Answers 0.
  int Stop(int hide);

  BOOL InQueue() const { return frame != nullptr; }
  BOOL IsPaused() const { return paused; }
  UINT GetId() const;
  void SetId(UINT id);
  CDrawObj* GetDrawObj() const { return draw; }
  CAnimView* GetAnimView() const { return view; }
  QUEUEMSG* GetMessage() const { return message; }
  BOOL IsInCall() const { return inCall; }

  // The next loop ends leave their loops while on.
  void SetBreak(int on);
  void Pause(int on);
  // Milliseconds between move steps; restarts both deadlines from now.
  void SetSpeed(UINT ms);
  // Milliseconds between frame steps; restarts both deadlines from now.
  void SetMotion(UINT ms);
  void SetSync(int on);

 protected:
  ANIMFRAME* frame;     // the current frame; nullptr when not running
  QUEUEMSG* message;    // the current record; nullptr when none
  CDrawObj* draw;       // the draw part (set by the derived constructor)
  CAnimView* view;
  CAnimObj* next;       // running list
  CAnimObj* previous;
  UINT motionInterval;  // ms between frame steps
  UINT motionDeadline;  // next frame step, also the end of waits; 0 = not set
  UINT speedDeadline;   // next move step; 0 = not set
  UINT pauseTick;
  UINT speedInterval;   // ms between move steps
  tagPOINT moveStart, moveEnd, moveCurrent;
  UINT moveSteps, moveStep;
  UINT depth;           // index of the current frame
  ANIMFRAME frames[ANIM_FRAMES];
  BYTE breakFlag;
  BYTE inCall;          // the object's callback or lookup is running
  BYTE active;          // Service may process it (cleared while its callback runs)
  BYTE waitStarted;     // the current wait has taken its deadline
  BYTE paused;
  BYTE sync;            // deadlines follow one another
  UINT idleUntil;       // the current record only waits until then: the service
                        // pass leaves the object alone meanwhile; 0 = not known
  UINT starts = 0;      // scripts started with their first record fetched: a
                        // pass that restarted the object while working on a
                        // record goes on with the new one

  // ---- the interpreter (anim_script.cpp) ----
  // Takes the next record; FALSE when there is none (the script may have
  // ended and the object stopped).
  BOOL NextMessage();
  // Works on the current record; TRUE when it is done. After FALSE the
  // object may have been destroyed (by its callback): it must not be touched.
  BOOL ProcessMessage();
  // The next record taken and processed at once, after a record that takes
  // no time: its result, or TRUE when the script has ended.
  BOOL ProcessFollowing();

  // ---- helpers for the derived classes ----
  // The draw part's record (nullptr without a draw part) and its flag bits.
  DRAWREC* DrawRec() const;
  UINT DrawFlags() const;
  void SetDrawFlags(UINT set, UINT clear);
  // The next deadline after base (0: not set), ms on; from base in sync mode
  // when base is set, else from now. Never 0.
  UINT NextDeadline(UINT base, UINT ms) const;
  // TRUE while deadline (set) lies ahead of the tick count.
  static BOOL Ahead(UINT deadline);
  // For a record that does nothing at all before deadline (which lies
  // ahead): the service pass skips the object until then. Answers FALSE
  // (not done). Every change of the object's deadlines, record or range
  // forgets it.
  BOOL IdleUntil(UINT deadline);
  // Forgets the idle deadline, the object's and its view's: something changed
  // that may make the object's record due sooner.
  void Wake();
  // tick, or 1 for a tick of 0 (which would read as "not set").
  static UINT NonZero(UINT tick);
  // The tick count as a set deadline.
  static UINT NextDeadline0();
  // The marker record of a fetch continued on the next pass.
  static QUEUEMSG* ResumeMarker();
  // TRUE while some object's callback runs (a guarded call would be refused).
  BOOL CallBusy() const;
  // fn (this) under the call guard; FALSE when refused or when this object
  // was destroyed in the call (it must not be touched then).
  BOOL GuardedCall(QFRAMEPROC fn);

 private:
  friend class CAnimView;

  BOOL Wait(UINT ms);
  void SetupMove(const QMMOVE& m);
  BOOL MoveStep();
  BOOL FinishInstant();
  void OpenFrame(QUEUEMSG** messages, UINT index, UINT count, UINT loops);
};
