// The sprite and callback actions.
#include <gamekit/action.h>

#include <gamekit/director.h>
#include <gamekit/script_array.h>
#include <gamekit/script_records.h>

#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <new>

namespace {

// Stands for no resource, both in an action's resId and soundId and in a track's resId.
constexpr UINT kNone = ~0u;

// A copy of the script with room for the done record; NULL when it cannot
// be made.
CScriptArray* CopyScript(QUEUEMSG** script, UINT count, QUEUEMSG* doneRecord) {
  // Asks for one place more than count, which the done record takes; a null script copies nothing,
  // whatever count says.
  CScriptArray* copy = new (std::nothrow) CScriptArray(count + 1, reinterpret_cast<void**>(script), script ? count : 0);
  if (!copy) return nullptr;
  if (!copy->GetScript() || (doneRecord && copy->Insert(doneRecord) < 0)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The action's address travels as two UINT halves in the record's arguments; the done callbacks
// join them again with ActionRecordPointer.
void MakeDoneRecord(QUEUEMSG& record, QCALLPROC fn, const void* action) {
  record = script_records::Callback(fn, ActionRecordLow(action), ActionRecordHigh(action));
}

// Holds an action for the length of a call that may release it.
class ActionHold {
 public:
  explicit ActionHold(CAction* action) : action(action) { action->Hold(); }
  ~ActionHold() { action->Unhold(); }
  ActionHold(const ActionHold&) = delete;
  ActionHold& operator=(const ActionHold&) = delete;

 private:
  CAction* action;
};

}  // namespace

// ---- CSpriteAction ----

CSpriteAction::CSpriteAction(int trackKey, UINT resId, QUEUEMSG** script, UINT count, int level, UINT flags,
                             UINT soundId, BOOL playSound)
    : trackKey(trackKey),
      resId(resId),
      script(script),
      count(count),
      level(level),
      flags(flags),
      soundId(soundId),
      playSound(playSound) {
  MakeDoneRecord(doneRecord, ActionScriptDone, this);
}

CSpriteAction::~CSpriteAction() { delete scriptCopy; }

// Copies the script anew, so a second Init drops the first copy. The done record goes in only with
// SPRITEACTION_WAIT; without it the script does not reach ActionScriptDone, and
// SPRITEACTION_RESTORE has no effect.
BOOL CSpriteAction::Init() {
  delete scriptCopy;
  scriptCopy = CopyScript(script, count, (flags & SPRITEACTION_WAIT) ? &doneRecord : nullptr);
  return scriptCopy != nullptr;
}

BOOL CSpriteAction::Start() {
  if (!parent) return FALSE;
  CDirector* director = GetDirector();
  if (!director || !pScene || !scriptCopy) return FALSE;
  ActionHold hold(this);
  soundTaken = FALSE;
  if (resId == kNone || !pScene->LoadResource(resId)) {
    // Nothing to show: done at once.
    parent->OnItemDone();
    return TRUE;
  }
  if (soundId != kNone) pScene->LoadResource(soundId);
  DIRECTORTRACK* track = director->FindTrack(trackKey);
  if (track && track->sprite) {
    // Only the sprite's level changes here; track->level keeps the old one for ActionScriptDone to
    // put back.
    track->sprite->GetDrawObj()->SetLevel(level);
  } else {
    // A new track gets no resource and no script, so a restore at the end hides its sprite.
    track = director->SetTrack(trackKey, kNone, nullptr, 0, 0, 0, level, nullptr, FALSE, TRUE);
    if (!track || !track->sprite) return FALSE;
  }
  const BOOL started = track->sprite->Transfer(resId, scriptCopy->GetScript(), scriptCopy->GetCount(), TRUE);
  track->touched = TRUE;
  if (soundId != kNone && pScene->LoadResourcePtr(soundId)) {
    soundTaken = TRUE;
    if (playSound) pScene->PlayAudio(soundId, TRUE, 0, 100, 0, 0, nullptr);
  }
  // A script that did not start never reaches its done record.
  if (!(flags & SPRITEACTION_WAIT) || !started) parent->OnItemDone();
  return TRUE;
}

BOOL CSpriteAction::Stop() {
  // Set only once Start has the sound, so a Stop without one frees nothing; clearing it first
  // makes a second Stop do nothing.
  if (soundTaken) {
    soundTaken = FALSE;
    if (pScene) {
      pScene->StopAudio(soundId);
      pScene->FreeResource(soundId);
    }
  }
  return TRUE;
}

// Called from the done record at the end of the copied script. An action without a parent has
// nobody to report to and is left alone.
void CSpriteAction::ActionScriptDone(CAnimObj*, UINT low, UINT high) {
  CSpriteAction* action = static_cast<CSpriteAction*>(ActionRecordPointer(low, high));
  if (!action || !action->parent) return;
  ActionHold hold(action);
  if (action->flags & SPRITEACTION_RESTORE) {
    CDirector* director = action->GetDirector();
    DIRECTORTRACK* track = director ? director->FindTrack(action->trackKey) : nullptr;
    if (track && track->sprite) {
      track->sprite->GetDrawObj()->SetLevel(track->level);
      if (track->resId != kNone && track->script)
        track->sprite->Transfer(track->resId, track->script, track->count, TRUE);
      else
        track->sprite->Show(FALSE);
    }
  }
  action->parent->OnItemDone();
}

// ---- CCallbackAction ----

CCallbackAction::CCallbackAction(int code, int value, ACTIONPROC fn, QUEUEMSG** script, UINT count)
    : code(code), value(value), fn(fn), script(script), count(count) {
  MakeDoneRecord(doneRecord, CallbackActionScriptDone, this);
}

CCallbackAction::~CCallbackAction() { delete scriptCopy; }

// An action without a script is valid: scriptCopy stays null and the function is handed that null.
// One without a function is refused.
BOOL CCallbackAction::Init() {
  if (script && count) {
    delete scriptCopy;
    scriptCopy = CopyScript(script, count, &doneRecord);
    if (!scriptCopy) return FALSE;
  }
  return fn != nullptr;
}

BOOL CCallbackAction::Start() {
  if (!fn) return FALSE;
  // The function may complete the action, and so end the run that releases it.
  ActionHold hold(this);
  // The 1 tells the function that the action starts. Its answer is kept for Stop. Start does not
  // report the item done: that is left to the function or to the done record in the script copy.
  result = fn(this, code, value, 1, scriptCopy);
  return TRUE;
}

BOOL CCallbackAction::Stop() {
  if (!parent || !fn) return FALSE;
  CDirector* director = GetDirector();
  if (!director) return FALSE;
  ActionHold hold(this);
  // The function gets 2 for an ordinary stop and 3 when the director is aborting, with Start's
  // answer as the last argument.
  fn(this, code, value, director->IsAborting() ? 3 : 2, result);
  return TRUE;
}

void CCallbackAction::CallbackActionScriptDone(CAnimObj*, UINT low, UINT high) {
  CCallbackAction* action = static_cast<CCallbackAction*>(ActionRecordPointer(low, high));
  if (!action || !action->parent) return;
  ActionHold hold(action);
  action->parent->OnItemDone();
}
