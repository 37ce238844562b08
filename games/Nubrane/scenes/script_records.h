// Animation script records, one maker per kind: each answers a whole
// QUEUEMSG with only its own fields set, so a table of them is a script.
#pragma once

#include <quarrin/anim_script.h>
#include <quarrin/draw_obj.h>

namespace script_records {

inline QUEUEMSG Frames(UINT first, UINT last, UINT ms) {
  QUEUEMSG m{};
  m.dibFrames = QMDIBFRAMES{QM_DIB_FRAMES, ms, first, last & 0xFFFFu};
  return m;
}
// A list of up to three pictures shown together; n of them are used.
inline QUEUEMSG SetIds(UINT ms, UINT n, UINT a, UINT b = 0, UINT c = 0) {
  QUEUEMSG m{};
  m.dibSetIds = QMDIBSETIDS{QM_DIB_SETIDS, ms, n, {a, b, c}};
  return m;
}
inline QUEUEMSG Flip(BOOL horizontal, BOOL vertical) {
  QUEUEMSG m{};
  m.flip = QMFLIP{QM_FLIP, BYTE(horizontal ? FLIP_ON : FLIP_OFF), BYTE(vertical ? FLIP_ON : FLIP_OFF)};
  return m;
}
inline QUEUEMSG Loop(UINT count) {
  QUEUEMSG m{};
  m.loop = QMLOOP{QM_LOOP, count};
  return m;
}
inline QUEUEMSG EndLoop() {
  QUEUEMSG m{};
  m.endLoop = QMENDLOOP{QM_ENDLOOP};
  return m;
}
inline QUEUEMSG Visible(UINT show) {
  QUEUEMSG m{};
  m.visible = QMVISIBLE{QM_VISIBLE, show};
  return m;
}
inline QUEUEMSG Sync(BYTE on) {
  QUEUEMSG m{};
  m.sync = QMSYNC{QM_SYNC, on};
  return m;
}
inline QUEUEMSG Wait(UINT ms) {
  QUEUEMSG m{};
  m.wait = QMWAIT{QM_WAIT, ms};
  return m;
}
inline QUEUEMSG Notify(UINT a, UINT b, UINT c) {
  QUEUEMSG m{};
  m.notify = QMNOTIFY{QM_NOTIFY, a, b, c};
  return m;
}
inline QUEUEMSG Callback(QCALLPROC function, UINT a = 0, UINT b = 0) {
  QUEUEMSG m{};
  m.callback = QMCALLBACK{QM_CALLBACK, function, a, b};
  return m;
}

}  // namespace script_records
