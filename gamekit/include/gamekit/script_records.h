// How a game writes an animation script: one maker per record kind, each
// answering a whole QUEUEMSG with only its own fields set (a table of them is
// a script), and CScriptRecords, records and the pointer list a script is
// made of, kept together with their count.
//
//   CScriptRecords<3> walk{script_records::Sync(1),
//                          script_records::Frames(first, last, 60),
//                          script_records::Callback(ActorStepDone)};
//   sprite->Start(walk.Script(), walk.Count());
#pragma once

#include <quarrin/anim_script.h>
#include <quarrin/draw_obj.h>
#include <windows.h>

#include <initializer_list>

// A script and its record count.
struct SCRIPTREF {
  QUEUEMSG** script;
  UINT count;
};

namespace script_records {

// ---- the engine's records ----

// Repeats the records up to the matching EndLoop count times; 0 until a break.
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
inline QUEUEMSG Wait(UINT ms) {
  QUEUEMSG m{};
  m.wait = QMWAIT{QM_WAIT, ms};
  return m;
}
// Each axis FLIP_OFF, FLIP_ON, FLIP_TOGGLE or FLIP_KEEP.
inline QUEUEMSG Flip(BYTE horizontal, BYTE vertical) {
  QUEUEMSG m{};
  m.flip = QMFLIP{QM_FLIP, horizontal, vertical};
  return m;
}
// The mirror on (TRUE) or off per axis.
inline QUEUEMSG Mirror(BOOL horizontal, BOOL vertical) {
  return Flip(BYTE(horizontal ? FLIP_ON : FLIP_OFF), BYTE(vertical ? FLIP_ON : FLIP_OFF));
}
inline QUEUEMSG Callback(QCALLPROC function, UINT a = 0, UINT b = 0) {
  QUEUEMSG m{};
  m.callback = QMCALLBACK{QM_CALLBACK, function, a, b};
  return m;
}
// Goes on with another script in place of the running one.
inline QUEUEMSG Jump(QUEUEMSG** messages, UINT count) {
  QUEUEMSG m{};
  m.subQueue = QMSUBQUEUE{QM_JUMP, messages, count};
  return m;
}
// To (x, y), or by it when relative, in n steps; with bySpeed n is the
// largest step in pixels.
inline QUEUEMSG Move(INT x, INT y, UINT n, BOOL relative = FALSE, BOOL bySpeed = FALSE) {
  QUEUEMSG m{};
  m.move = QMMOVE{QM_MOVE, x, y, n, WORD(relative ? 1 : 0), WORD(bySpeed ? 1 : 0)};
  return m;
}
inline QUEUEMSG Notify(UINT a, UINT b, UINT c) {
  QUEUEMSG m{};
  m.notify = QMNOTIFY{QM_NOTIFY, a, b, c};
  return m;
}
// At (x, y), or by it when relative, at once; with mirror an axis is negated
// while the object is mirrored on it.
inline QUEUEMSG Offset(INT x, INT y, BOOL relative = FALSE, BOOL mirror = FALSE) {
  QUEUEMSG m{};
  m.offset = QMOFFSET{QM_OFFSET, x, y, BYTE(relative ? 1 : 0), BYTE(mirror ? 1 : 0)};
  return m;
}
inline QUEUEMSG Sync(BYTE on) {
  QUEUEMSG m{};
  m.sync = QMSYNC{QM_SYNC, on};
  return m;
}
inline QUEUEMSG Visible(UINT show) {
  QUEUEMSG m{};
  m.visible = QMVISIBLE{QM_VISIBLE, show};
  return m;
}
// The move interval, and the frame interval when motion is not 0.
inline QUEUEMSG Speed(UINT speed, UINT motion = 0) {
  QUEUEMSG m{};
  m.speed = QMSPEED{QM_SPEED, speed, motion};
  return m;
}

// ---- the animated bitmap's records ----

// The frames first (group in the high 16 bits, index in the low) to the
// index of last, one every ms.
inline QUEUEMSG Frames(UINT first, UINT last, UINT ms) {
  QUEUEMSG m{};
  m.dibFrames = QMDIBFRAMES{QM_DIB_FRAMES, ms, first, last & 0xFFFFu};
  return m;
}
// One picture, shown for ms.
inline QUEUEMSG Frame(UINT id, UINT ms) { return Frames(id, id, ms); }
// The frame range: group base, current, first and last index (no time).
inline QUEUEMSG Range(WORD base, WORD current, WORD first, WORD last) {
  QUEUEMSG m{};
  m.dibRange = QMDIBRANGE{QM_DIB_RANGE, base, current, first, last};
  return m;
}

// The most ids a list record of a game holds.
constexpr UINT kMaxListIds = 4;

namespace detail {
inline QUEUEMSG IdList(UINT opcode, UINT ms, std::initializer_list<UINT> ids) {
  QUEUEMSG m{};
  m.dibSetIds.opcode = opcode;
  m.dibSetIds.ms = ms;
  for (UINT id : ids) {
    if (m.dibSetIds.n == kMaxListIds) break;
    m.dibSetIds.ids[m.dibSetIds.n++] = id;
  }
  return m;
}
}  // namespace detail

// Up to four pictures shown together, then held for ms; more are left out.
inline QUEUEMSG SetIds(UINT ms, std::initializer_list<UINT> ids) { return detail::IdList(QM_DIB_SETIDS, ms, ids); }
// As SetIds; an id of 0 keeps the picture shown at that place.
inline QUEUEMSG MergeIds(UINT ms, std::initializer_list<UINT> ids) {
  return detail::IdList(QM_DIB_MERGEIDS, ms, ids);
}

}  // namespace script_records

// Up to N records and the pointers a script is made of, with the count in
// use. The pointers point into the object itself, so it is neither copied
// nor moved: keep it where it is made (a static table, a member).
template <UINT N>
class CScriptRecords {
 public:
  CScriptRecords() : records{}, pointers{}, count(0) {
    for (UINT i = 0; i < N; i++) pointers[i] = &records[i];
  }
  CScriptRecords(std::initializer_list<QUEUEMSG> list) : CScriptRecords() {
    for (const QUEUEMSG& m : list) Add(m);
  }
  CScriptRecords(const CScriptRecords&) = delete;
  CScriptRecords& operator=(const CScriptRecords&) = delete;

  // Appends a record; FALSE, and nothing changed, when all N are in use.
  BOOL Add(const QUEUEMSG& m) {
    if (count >= N) return FALSE;
    records[count++] = m;
    return TRUE;
  }
  // Forgets every record.
  void Clear() { count = 0; }

  // The record at i (i below N), to change in place.
  QUEUEMSG& operator[](UINT i) { return records[i]; }
  const QUEUEMSG& operator[](UINT i) const { return records[i]; }

  QUEUEMSG** Script() { return pointers; }
  UINT Count() const { return count; }
  SCRIPTREF Ref() { return SCRIPTREF{pointers, count}; }

 private:
  QUEUEMSG records[N];
  QUEUEMSG* pointers[N];
  UINT count;
};
