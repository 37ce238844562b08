/*
 * Builds the action sequences shown around play: the intro, the start and end of a turn, and the
 * game over. Each builder makes a sequence, fills it through AddActionChecked and hands it to the
 * caller, or answers null when the sequence cannot be made. Pictures come from sprite actions
 * driven by script records; the other steps are callback actions whose function receives the code
 * and value given here. The game-over script is shared static storage, while the intro's action
 * carries its own records.
 */
#include <gamekit/builders.h>

#include <gamekit/action.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/level_code.h>
#include <gamekit/sequence.h>
#include <quarrin/anim_dib.h>
#include <quarrin/anim_script.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <new>

namespace {

// Transition types of the intro: uncover at once, cover.
constexpr int kDropCover = 6;
constexpr int kCover = 0;
constexpr int kTransitionValue = 10000;
constexpr UINT kPictureMs = 3000;
constexpr UINT kGameOverMs = 2000;
constexpr UINT kIntroRecords = 7;

// The game-over script, the same for every game and track.
QUEUEMSG gGameOverRecord;
QUEUEMSG* gGameOverScript[1];

void SetCallback(QUEUEMSG& r, QCALLPROC fn, UINT a) {
  // Clears the whole record first, so that no field of an earlier use stays behind.
  r = QUEUEMSG{};
  r.callback.opcode = QM_CALLBACK;
  r.callback.function = fn;
  r.callback.a = a;
  r.callback.b = 0;
}
void SetHide(QUEUEMSG& r) {
  r = QUEUEMSG{};
  r.visible.opcode = QM_VISIBLE;
  r.visible.show = 0;
}
void SetFrames(QUEUEMSG& r, UINT ms, UINT firstId, UINT last) {
  r = QUEUEMSG{};
  r.dibFrames.opcode = QM_DIB_FRAMES;
  r.dibFrames.ms = ms;
  r.dibFrames.firstId = firstId;
  r.dibFrames.last = last;
}

// The intro's pictures: a sprite action that holds its own script records,
// since the game's second image differs from game to game (the action's copy
// of the script points into them).
class CIntroAction : public CSpriteAction {
 public:
  // The base gets the address of script before the array is filled. That works because its
  // constructor only stores the pointer and Init makes the copy, so Init must not run before this
  // body has ended.
  explicit CIntroAction(UINT gameImage)
      : CSpriteAction(kIntroTrack, kIntroSpriteSet, script, kIntroRecords, kIntroLevel, SPRITEACTION_WAIT, ~0u,
                      FALSE) {
    SetCallback(records[0], SetPaletteScriptCallback, kIntroGamePalette);
    QUEUEMSG& ids = records[1];
    ids = QUEUEMSG{};
    ids.dibSetIds.opcode = QM_DIB_SETIDS;
    ids.dibSetIds.ms = kPictureMs;
    ids.dibSetIds.n = 1;
    ids.dibSetIds.ids[0] = kIntroCaption;
    // ~0u means the game has no image of its own: the caption is then the only id and n stays 1.
    if (gameImage != ~0u) {
      ids.dibSetIds.ids[1] = gameImage;
      ids.dibSetIds.n = 2;
    }
    SetHide(records[2]);
    SetCallback(records[3], SetPaletteScriptCallback, kIntroSharedPalette);
    // The last frame is the low 16 bits of the first id, so the run holds this one picture.
    SetFrames(records[4], kPictureMs, kIntroSharedPicture, kIntroSharedPicture & 0xFFFF);
    SetHide(records[5]);
    SetCallback(records[6], SetPaletteScriptCallback, kGamePalette);
    for (UINT i = 0; i < kIntroRecords; ++i) script[i] = &records[i];
  }

 private:
  QUEUEMSG records[kIntroRecords];
  QUEUEMSG* script[kIntroRecords];
};

// Writes the same values at each call, so a sequence already using the shared record sees no
// change. Each sprite action puts its done record into its own copy, not into this array.
QUEUEMSG** GameOverScript() {
  SetFrames(gGameOverRecord, kGameOverMs, 0, 0);
  gGameOverScript[0] = &gGameOverRecord;
  return gGameOverScript;
}

// The sequence's own checks: NULL when it cannot be made.
template <typename T>
T* Checked(T* seq) {
  return static_cast<T*>(CreateActionChecked(seq));
}

// With no script there is no done record either, so fn itself has to see to it that the item ends.
CCallbackAction* NewCallback(int code, int value, ACTIONPROC fn) {
  return new (std::nothrow) CCallbackAction(code, value, fn, nullptr, 0);
}

}  // namespace

void SetPaletteScriptCallback(CAnimObj* obj, UINT a, UINT b) {
  (void)obj;
  (void)b;
  // The palette is the first argument stored by SetCallback; without a scene the record has no
  // effect.
  if (pScene) pScene->SetPalette(a);
}

CSequence* BuildIntroSequenceWith(UINT gameImage) {
  CSerialSequence* seq = Checked(new CSerialSequence(1, 1, nullptr));
  if (!seq) return nullptr;
  AddActionChecked(seq, NewCallback(kDropCover, kTransitionValue, CGameScene::TransitionActionCallback));
  AddActionChecked(seq, new (std::nothrow) CIntroAction(gameImage));
  AddActionChecked(seq, NewCallback(kCover, kTransitionValue, CGameScene::TransitionActionCallback));
  return seq;
}

CSequence* BuildTurnIntroSequence() {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddActionChecked(seq, NewCallback(int(GC_TALLY_LEVEL), 0, CGameSceneEx::TallyActionCallback));
  return seq;
}

CSequence* BuildGameOverSequenceOn(int track) {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddActionChecked(seq, new (std::nothrow) CSpriteAction(track, kGameOverSpriteSet, GameOverScript(), 1, kGameOverLevel,
                                                   SPRITEACTION_WAIT, ~0u, FALSE));
  return seq;
}

CSequence* BuildGameOverSequence() { return BuildGameOverSequenceOn(kGameOverTrack); }

CSequence* BuildTurnEndSequence() {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddActionChecked(seq, NewCallback(int(GC_TALLY_BONUS), 0, CGameSceneEx::TallyActionCallback));
  AddActionChecked(seq, NewCallback(0, 0, LevelCodeActionCallback));
  return seq;
}
