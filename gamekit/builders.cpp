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

UINT gIntroGameImage = kIntroImageNubrane;

// Transition types of the intro: uncover at once, cover.
constexpr int kDropCover = 6;
constexpr int kCover = 0;
constexpr int kTransitionValue = 10000;
constexpr UINT kPictureMs = 3000;
constexpr UINT kGameOverMs = 2000;

// The intro script. Its records stay here for the actions that borrow them;
// the game's picture is written into record 2 at each build.
QUEUEMSG gIntroRecords[7];
QUEUEMSG* gIntroScript[7];
QUEUEMSG gGameOverRecord;
QUEUEMSG* gGameOverScript[1];

void SetCallback(QUEUEMSG& r, QCALLPROC fn, UINT a) {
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

QUEUEMSG** IntroScript() {
  SetCallback(gIntroRecords[0], SetPaletteScriptCallback, kIntroGamePalette);
  QUEUEMSG& ids = gIntroRecords[1];
  ids = QUEUEMSG{};
  ids.dibSetIds.opcode = QM_DIB_SETIDS;
  ids.dibSetIds.ms = kPictureMs;
  ids.dibSetIds.n = 1;
  ids.dibSetIds.ids[0] = kIntroCaption;
  if (gIntroGameImage != ~0u) {
    ids.dibSetIds.ids[1] = gIntroGameImage;
    ids.dibSetIds.n = 2;
  }
  SetHide(gIntroRecords[2]);
  SetCallback(gIntroRecords[3], SetPaletteScriptCallback, kIntroSharedPalette);
  SetFrames(gIntroRecords[4], kPictureMs, kIntroSharedPicture, kIntroSharedPicture & 0xFFFF);
  SetHide(gIntroRecords[5]);
  SetCallback(gIntroRecords[6], SetPaletteScriptCallback, kGamePalette);
  for (int i = 0; i < 7; ++i) gIntroScript[i] = &gIntroRecords[i];
  return gIntroScript;
}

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

void AddChecked(CSequence* seq, CAction* action) {
  CAction* made = CreateActionChecked(action);
  if (!made) return;
  if (seq->Add(made) < 0) delete made;  // not taken: still ours
}

CCallbackAction* NewCallback(int code, int value, ACTIONPROC fn) {
  return new (std::nothrow) CCallbackAction(code, value, fn, nullptr, 0);
}

}  // namespace

void SetIntroGameImage(UINT resid) { gIntroGameImage = resid; }
UINT GetIntroGameImage() { return gIntroGameImage; }

void SetPaletteScriptCallback(CAnimObj* obj, UINT a, UINT b) {
  (void)obj;
  (void)b;
  if (pScene) pScene->SetPalette(a);
}

CSequence* BuildIntroSequence() {
  CSerialSequence* seq = Checked(new CSerialSequence(1, 1, nullptr));
  if (!seq) return nullptr;
  AddChecked(seq, NewCallback(kDropCover, kTransitionValue, CGameScene::TransitionActionCallback));
  AddChecked(seq, new (std::nothrow) CSpriteAction(kIntroTrack, kIntroSpriteSet, IntroScript(), 7, kIntroLevel,
                                                   SPRITEACTION_WAIT, ~0u, FALSE));
  AddChecked(seq, NewCallback(kCover, kTransitionValue, CGameScene::TransitionActionCallback));
  return seq;
}

CSequence* BuildTurnIntroSequence() {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddChecked(seq, NewCallback(int(GC_TALLY_LEVEL), 0, CGameSceneEx::TallyActionCallback));
  return seq;
}

CSequence* BuildGameOverSequence() {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddChecked(seq, new (std::nothrow) CSpriteAction(kGameOverTrack, kGameOverSpriteSet, GameOverScript(), 1,
                                                   kGameOverLevel, SPRITEACTION_WAIT, ~0u, FALSE));
  return seq;
}

CSequence* BuildTurnEndSequence() {
  CParallelSequence* seq = Checked(new CParallelSequence(1, nullptr));
  if (!seq) return nullptr;
  AddChecked(seq, NewCallback(int(GC_TALLY_BONUS), 0, CGameSceneEx::TallyActionCallback));
  AddChecked(seq, NewCallback(0, 0, LevelCodeActionCallback));
  return seq;
}
