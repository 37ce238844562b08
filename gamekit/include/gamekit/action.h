// The two actions of the sequences: a script played on a director track
// (CSpriteAction) and a call into game code (CCallbackAction).
//
// Both keep a copy of the caller's script (the records stay the caller's)
// with a done record appended: a callback record whose function reports the
// action complete when the script reaches it. A callback record carries two
// 32-bit operands, so the action's address travels in both: the low half in
// the first, the high half in the second.
#pragma once

#include <gamekit/sequence.h>

#include <quarrin/anim_script.h>

#include <windows.h>

#include <cstdint>

class CAnimObj;
class CCallbackAction;
class CScriptArray;

// The function of a callback action: phase 1 start (data: the script copy,
// a CScriptArray, or NULL; the answer is kept), 2 stop, 3 stop while the
// director aborts (data: what the start call answered).
typedef void* (*ACTIONPROC)(CCallbackAction* action, int code, int value, int phase, void* data);

// The flags of a sprite action.
enum : UINT {
  SPRITEACTION_WAIT = 1,     // the action ends with its script, not when it has started it
  SPRITEACTION_RESTORE = 2,  // when the script ends the track gets its own script back
};

// The two operands of a done record for an action.
inline UINT ActionRecordLow(const void* p) { return UINT(reinterpret_cast<UINT_PTR>(p)); }
inline UINT ActionRecordHigh(const void* p) { return UINT(uint64_t(reinterpret_cast<UINT_PTR>(p)) >> 32); }
inline void* ActionRecordPointer(UINT low, UINT high) {
  return reinterpret_cast<void*>(UINT_PTR((uint64_t(high) << 32) | low));
}

// Plays a script on the director's track trackKey, with the sprite set resId.
class CSpriteAction : public CAction {
 public:
  // resId ~0: no picture (the action completes at once); soundId ~0: none.
  CSpriteAction(int trackKey, UINT resId, QUEUEMSG** script, UINT count, int level, UINT flags, UINT soundId,
                BOOL playSound);
  ~CSpriteAction() override;

  // Copies the script (with the done record under SPRITEACTION_WAIT).
  BOOL Init() override;
  // FALSE without parent, director or track sprite. A picture that does not
  // exist completes the action at once.
  BOOL Start() override;
  // Stops the sound and drops the reference Start took on it.
  BOOL Stop() override;

  int GetTrackKey() const { return trackKey; }
  UINT GetResId() const { return resId; }
  int GetLevel() const { return level; }
  UINT GetFlags() const { return flags; }
  UINT GetSoundId() const { return soundId; }
  BOOL HoldsSound() const { return soundTaken; }
  CScriptArray* GetScriptCopy() const { return scriptCopy; }

  // The done record's function: (obj, low, high) of the action.
  static void ActionScriptDone(CAnimObj* obj, UINT low, UINT high);

 private:
  int trackKey;
  UINT resId;
  QUEUEMSG** script;
  UINT count;
  int level;
  UINT flags;
  UINT soundId;
  BOOL playSound;
  BOOL soundTaken = FALSE;  // Start took a reference on the sound
  CScriptArray* scriptCopy = nullptr;
  QUEUEMSG doneRecord;
};

// Calls a function of the game; the function completes the action itself, at
// once or later, or starts the script copy on a sprite of its own so that the
// done record completes it.
class CCallbackAction : public CAction {
 public:
  CCallbackAction(int code, int value, ACTIONPROC fn, QUEUEMSG** script, UINT count);
  ~CCallbackAction() override;

  // FALSE without a function or when the script cannot be copied.
  BOOL Init() override;
  // fn(phase 1); its answer is kept.
  BOOL Start() override;
  // fn(phase 2, or 3 while the director aborts) with the kept answer; FALSE
  // without parent or director.
  BOOL Stop() override;

  int GetCode() const { return code; }
  int GetValue() const { return value; }
  void* GetResult() const { return result; }
  CScriptArray* GetScriptCopy() const { return scriptCopy; }

  // The done record's function.
  static void CallbackActionScriptDone(CAnimObj* obj, UINT low, UINT high);

 private:
  int code;
  int value;
  ACTIONPROC fn;
  void* result = nullptr;
  QUEUEMSG** script;
  UINT count;
  CScriptArray* scriptCopy = nullptr;
  QUEUEMSG doneRecord;
};
