// The director: the scene's serial run and its sprite tracks.
#include <gamekit/director.h>
#include <gamekit/make_element.h>

#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <cstdlib>

namespace {

// Marks a track without an animation resource; such a track is not started.
constexpr UINT kNone = ~0u;

// The double clicks the mouse handler relays.
constexpr int kLeftDoubleClick = 515;
constexpr int kRightDoubleClick = 518;
constexpr int kMiddleDoubleClick = 521;

}  // namespace

CDirector::CDirector(UINT capacity, int endMode, CDirector* parentDirector)
    : CSerialSequence(capacity, endMode, parentDirector) {
  // A top-level director is its own director; a nested one keeps what the base constructor set.
  if (!parentDirector) director = this;
}

// The link to the mouse handler ends with the client part.
CDirector::~CDirector() {
  ClearTracks();
  // ClearTracks has to come first, since it reaches the records through this array.
  delete tracks;
  tracks = nullptr;
}

BOOL CDirector::Init() {
  if (!tracks) tracks = new CQuickPtrArray(1);
  return tracks != nullptr;
}

UINT CDirector::GetTrackCount() const { return tracks ? tracks->GetCount() : 0; }

DIRECTORTRACK* CDirector::GetTrack(UINT index) const {
  return tracks ? static_cast<DIRECTORTRACK*>(tracks->GetAt(index)) : nullptr;
}

// Keys stay unique because SetTrack searches here before it adds a record, so the first match is
// the one.
DIRECTORTRACK* CDirector::FindTrack(int key) const {
  for (UINT i = 0; i < GetTrackCount(); i++) {
    DIRECTORTRACK* track = GetTrack(i);
    if (track && track->key == key) return track;
  }
  return nullptr;
}

void CDirector::DeleteSprite(CESprite* sprite) {
  if (!sprite) return;
  sprite->CAnimObj::Stop(FALSE);
  sprite->Show(FALSE);
  delete static_cast<CElement*>(sprite);
}

// Creates the track for key or changes the one it has. A new track is filled in whatever replace
// says. Without replace, an existing track keeps its resource, script and level, and takes the
// given sprite only if it has none.
DIRECTORTRACK* CDirector::SetTrack(int key, UINT resId, QUEUEMSG** script, UINT count, int x, int y, int level,
                                   CESprite* sprite, BOOL start, BOOL replace) {
  if (!tracks) return nullptr;
  DIRECTORTRACK* track = FindTrack(key);
  const BOOL isNew = track == nullptr;
  if (isNew) {
    track = static_cast<DIRECTORTRACK*>(calloc(1, sizeof(DIRECTORTRACK)));
    if (!track) return nullptr;
    track->resId = kNone;
    replace = TRUE;
  }
  CESprite* given = sprite;
  BOOL made = FALSE;
  if (!sprite && replace) {
    CElement* root = pScene ? static_cast<CElement*>(pScene->GetRoot()) : nullptr;
    if (root) {
      if (start)
        sprite = MakeElement(new CESprite(root, resId, x, y, level, 0, 0, 0u));
      else
        sprite = MakeElement(new CESprite(root, resId, x, y, level, 0, EF_HIDDEN));
    }
    if (!sprite) {
      // Only a record made in this call is freed; an existing track is still unchanged at this
      // point.
      if (isNew) free(track);
      return nullptr;
    }
    made = TRUE;
  }
  if (replace) {
    // A sprite of the director's that the track loses goes with it.
    if (track->sprite && track->sprite != sprite && track->directorSprite) DeleteSprite(track->sprite);
    track->key = key;
    track->resId = resId;
    track->script = script;
    track->count = count;
    track->level = level;
    track->sprite = sprite;
    // Records who owns the sprite: TRUE for one made here, which the director may delete, FALSE
    // for one the caller passed in.
    track->directorSprite = made;
  } else if (!track->sprite) {
    track->sprite = given;
    track->directorSprite = FALSE;
  }
  if (isNew) {
    const UINT before = tracks->GetCount();
    tracks->Add(track);
    // An unchanged count means the add failed, so the sprite made here and the record are taken
    // back.
    if (tracks->GetCount() == before) {
      if (made) DeleteSprite(sprite);
      free(track);
      return nullptr;
    }
  }
  // Uses the stored values, so a start without replace runs the track's old script again and not
  // the arguments.
  if (start && track->sprite && track->resId != kNone && track->script)
    track->sprite->Transfer(track->resId, track->script, track->count, TRUE);
  return track;
}

BOOL CDirector::SetTrackLevel(int key, int level) {
  DIRECTORTRACK* track = FindTrack(key);
  if (!track) return FALSE;
  // Changes the record alone; the sprite gets the level in RestoreTracks, if the track is touched
  // by then.
  track->level = level;
  return TRUE;
}

BOOL CDirector::SetTrackScript(int key, UINT resId, QUEUEMSG** script, UINT count, BOOL start) {
  DIRECTORTRACK* track = FindTrack(key);
  if (!track) return FALSE;
  // Storing kNone or a null script makes RestoreTracks delete the sprite or, for a game's sprite,
  // stop and hide it.
  track->resId = resId;
  track->script = script;
  track->count = count;
  if (start && track->sprite && resId != kNone && script) track->sprite->Transfer(resId, script, count, TRUE);
  return TRUE;
}

// Frees the calloc records with free; the sprites they point to are not deleted here.
void CDirector::ClearTracks() {
  if (!tracks) return;
  for (UINT i = 0; i < tracks->GetCount(); i++) free(tracks->GetAt(i));
  tracks->Clear();
}

void CDirector::OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) {
  if (msg == kLeftDoubleClick || msg == kRightDoubleClick || msg == kMiddleDoubleClick) Abort(TRUE);
}

void CDirector::OnRun() {
  CMouseHandler* mouse = pScene ? pScene->GetMouseHandler() : nullptr;
  if (mouse) {
    mouse->SetAdvise(this);
    // Set only when the link was made, so OnFinish undoes just what this run set up.
    listening = TRUE;
  }
}

void CDirector::OnFinish() {
  CMouseHandler* mouse = pScene ? pScene->GetMouseHandler() : nullptr;
  if (listening && mouse) mouse->Unadvise(this);
  listening = FALSE;
  RestoreTracks();
}

void CDirector::RestoreTracks() {
  for (UINT i = 0; i < GetTrackCount(); i++) {
    DIRECTORTRACK* track = GetTrack(i);
    if (!track) break;
    if (track->sprite) {
      if (track->resId != kNone && track->script) {
        // An untouched track is left as it is, so its script does not start over.
        if (track->touched) {
          track->sprite->GetDrawObj()->SetLevel(track->level);
          track->sprite->Transfer(track->resId, track->script, track->count, TRUE);
        }
      } else if (track->directorSprite) {
        DeleteSprite(track->sprite);
        // Without this the next run would find a pointer to a deleted sprite.
        track->sprite = nullptr;
        track->directorSprite = FALSE;
      } else {
        // A game's sprite stays the game's: stopped and hidden only.
        track->sprite->CAnimObj::Stop(FALSE);
        track->sprite->Show(FALSE);
      }
    }
    track->touched = FALSE;
  }
}
