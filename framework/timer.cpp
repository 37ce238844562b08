// The timer element: expiries on the scene clock, delivered through the
// scene's queue.
#include <telbor/timer.h>

#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "telbor_private.h"

CETimer::CETimer(CElement* parent, int timerId, UINT timerPeriod, UINT timerFlags, UINT timerCount)
    : CElement(parent, timerId, timerFlags),
      expiries(0),
      count(0),
      period(0),
      due(0),
      running(FALSE),
      deletePending(FALSE),
      commandPending(FALSE),
      destroyedFlag(nullptr) {
  Set(timerPeriod, timerCount);
}

CETimer::~CETimer() {
  if (destroyedFlag) *destroyedFlag = TRUE;
  // Leaving through the time handler's own Unadvise lets it stop the clock
  // and clear its pending work when this was its last client; otherwise the
  // loop would go on polling for a clock that nobody needs.
  Kill();
}

UINT CETimer::GetClassID() const { return CLASSID_TIMER; }
void CETimer::GetBrowseInfo(CBuffer*) {}

CTimeHandler* CETimer::TimeHandler() const {
  CScene* scene = SceneOf(this);
  return scene ? scene->GetTimeHandler() : nullptr;
}

UINT CETimer::ClockNow() const {
  CTimeHandler* time = TimeHandler();
  return time ? time->GetClock() : 0;
}

void CETimer::Set(UINT timerPeriod, UINT timerCount) {
  if (timerPeriod == 0) {
    Kill();
    return;
  }
  count = timerCount;
  period = timerPeriod;
  expiries = 0;
  deletePending = FALSE;
  commandPending = FALSE;
  CTimeHandler* time = TimeHandler();
  if (time) time->SetAdvise(this);  // a timer already linked stays linked once
  running = time ? TRUE : FALSE;
  // While paused the due time holds what remains, which is now the whole
  // period; resuming turns it into a clock value.
  due = pauseCount > 0 ? period : ClockNow() + period;
}

void CETimer::Kill() {
  // Through each server's own Unadvise (the time handler stops its clock
  // when its last client leaves).
  for (UINT guard = GetServers().GetCount(); guard > 0 && GetServers().GetCount() > 0; guard--) {
    CServerConnector* server = static_cast<CServerConnector*>(GetServers().GetAt(GetServers().GetCount() - 1));
    server->Unadvise(this);
  }
  running = FALSE;
}

void CETimer::Reset() {
  if (period) Set(period, count);
}

UINT CETimer::GetTimeRemaining() {
  if (!running) return 0;
  if (pauseCount > 0) return due;
  const UINT now = ClockNow();
  return due > now ? due - now : 0;
}

void CETimer::OnPause(BOOL paused) {
  if (!running) return;
  const UINT now = ClockNow();
  if (paused)
    due = due > now ? due - now : 0;
  else
    due = now + due;
}

void CETimer::OnTimeout() {
  CScene* scene = SceneOf(this);
  if (!scene) return;
  scene->Post(LWM_ELEMENTCOMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(static_cast<CElement*>(this)));
  if (deletePending) commandPending = TRUE;
}

UINT CETimer::OnCommand(UINT cmd, LPARAM lParam) {
  const BOOL last = commandPending && deletePending && lParam == reinterpret_cast<LPARAM>(static_cast<CElement*>(this));
  if (last) commandPending = FALSE;
  BOOL destroyed = FALSE;
  BOOL* outer = destroyedFlag;
  destroyedFlag = &destroyed;
  const UINT result = CElement::OnCommand(cmd, lParam);
  if (destroyed) {
    if (outer) *outer = TRUE;
    return result;
  }
  destroyedFlag = outer;
  // The last command of an auto-deleting timer has been delivered: the timer
  // goes now (unless it was set running again meanwhile).
  if (last && deletePending && !running) Release();
  return result;
}

void CETimer::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg != static_cast<int>(LWM_TIMETICK) || !running) return;
  const UINT now = static_cast<UINT>(wParam);
  if (now < due || pauseCount > 0) return;

  expiries++;
  if (count == TIMER_ENDLESS || count > expiries) {
    due = (flags & TIMER_FROMDUE) ? due + period : now + period;
  } else {
    // The last expiry: the timer stops listening; an auto-deleting one goes
    // once its command has been delivered (or at once when none was posted).
    Kill();
    if (flags & TIMER_AUTODELETE) deletePending = TRUE;
  }

  BOOL destroyed = FALSE;
  BOOL* outer = destroyedFlag;
  destroyedFlag = &destroyed;
  AddRef();
  if (disableCount <= 0) OnTimeout();
  if (destroyed) {
    // Deleted by its owner from inside OnTimeout.
    if (outer) *outer = TRUE;
    return;
  }
  destroyedFlag = outer;
  const BOOL waitForCommand = deletePending && commandPending;
  Release();
  if (deletePending && !waitForCommand && !running) Release();
}
