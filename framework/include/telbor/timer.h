// CETimer: an invisible element that raises its command id after a period of
// scene time, once, a given number of times, or endlessly.
//
// It runs on the scene's clock (the time handler, which counts only while the
// scene is not paused), listening to its tick broadcast while it runs, and
// delivers each expiry like a clicked element: LWM_ELEMENTCOMMAND (id, timer)
// through the scene's queue, which ends in the timer's OnCommand and so, by
// the element's routing, in its parent's or the scene's.
//
// While the element is paused its due time is kept as the time that remains;
// while it is disabled it keeps counting and rescheduling but raises nothing.
#pragma once

#include <telbor/connector.h>
#include <telbor/element.h>
#include <telbor/api.h>

class CTimeHandler;

// Timer flags (the high half of the element's flag word).
enum : UINT {
  TIMER_AUTODELETE = 0x10000,  // after its last expiry the timer deletes itself instead of stopping
  TIMER_FROMDUE = 0x20000,     // the next due time follows the previous one (no drift)
};

// The count of a timer that never stops.
constexpr UINT TIMER_ENDLESS = ~0u;

class TELBOR_API CETimer : public CElement, public CClientConnector {
 public:
  // Runs from its construction on when period is not 0.
  CETimer(CElement* parent, int id, UINT period, UINT flags, UINT count);
  // Leaves the time handler (which stops the scene clock when it was the last).
  ~CETimer() override;

  // ---- virtual operations ----
  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  // Routes the command; the last command of an auto-deleting timer is
  // delivered first and the timer deletes itself after it.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // Turns the due time into the time that remains, and back.
  void OnPause(BOOL paused) override;
  // Posts LWM_ELEMENTCOMMAND (id, this) into the scene's queue. A subclass
  // may act at once instead.
  virtual void OnTimeout();
  // LWM_TIMETICK from the time handler: the expiry.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // period 0 kills the timer; otherwise it (re)starts with that period and
  // count (0 behaves like 1; TIMER_ENDLESS never stops).
  void Set(UINT period, UINT count);
  // Stops the timer; it stays in the tree.
  void Kill();
  // Set again with the stored period and count.
  void Reset();
  // 0 when stopped; the time left (ms) otherwise.
  UINT GetTimeRemaining();

  BOOL IsRunning() const { return running; }
  UINT GetPeriod() const { return period; }
  UINT GetCount() const { return count; }
  UINT GetExpiries() const { return expiries; }
  // The clock value of the next expiry; while paused the time that remains.
  UINT GetDue() const { return due; }

 private:
  CTimeHandler* TimeHandler() const;
  UINT ClockNow() const;

  UINT expiries;
  UINT count;
  UINT period;
  UINT due;
  BOOL running;
  BOOL deletePending;
  BOOL commandPending;  // the last command of an auto-deleting timer waits in the queue
  BOOL* destroyedFlag;  // set by the destructor while a call that may destroy the timer runs
};
