// The test game's scene, player, definition and level codes.
#include "test_game.h"

#include <gamekit/builders.h>
#include <gamekit/command_bar.h>
#include <gamekit/director.h>
#include <gamekit/level_code.h>

#include <telbor/element.h>
#include <telbor/sprite.h>

#include <quarrin/anim_script.h>

#include <vt/testing.h>

#include <malloc.h>

// Under AddressSanitizer malloc's own counts say nothing: its runtime counts.
#if defined(__SANITIZE_ADDRESS__)
#define TESTGAME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This check has its own #if because a preprocessor without __has_feature could not parse the call
// inside one joined condition.
#define TESTGAME_ASAN 1
#endif
#endif
#ifdef TESTGAME_ASAN
// Declared by hand with C linkage so that it binds to the symbol in the sanitizer's runtime.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testgame {

namespace {

// An object and not a bare number, because kGameDef stores its address.
const int kHighScores = 5;
// Three lives to begin with, and an extra life at 25000 points. A won level brings 9000 and a
// bonus of 4000, so the second win takes a player from 13000 to 26000 and over that mark.
const PLAYERDEF kPlayerDef = {0, 3, 10, 25000};

// The intro shows the game's own title picture alone.
const GAMEDEF kGameDef = {
    FALSE, 2, 0, 7, 1, 2, nullptr, TRUE,
    kNoResource, 0x01850000, 0x0A8800BA, 0x01860011, 0x01850000, 0x00860004,
    BuildIntroSequence<kNoResource>, nullptr, nullptr, BuildTurnIntroSequence, nullptr, BuildGameOverSequence, nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF, 0x0A8B0051, 0x0A8B0003, 0x0A8B0005,
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,
    CreatePlayerOf<CTestGamePlayer>, &kPlayerDef,
};

// Levels of the play field: under the background tile, the runner above it.
constexpr int kFieldLevel = 9000;
// Lies between the field picture and the runner, so the stars pass behind the runner.
constexpr int kStarLevel = 9010;
constexpr int kRunnerLevel = 9980;

// Returns null for an id that is not listed, and OnCommand then writes no line. The scripted runs
// compare these texts literally, so a changed name breaks their expectations.
const char* CommandName(UINT id) {
  switch (id) {
    case GC_SKIP_SEQUENCE: return "GC_SKIP_SEQUENCE";
    case GC_LEAVE_SCENE: return "GC_LEAVE_SCENE";
    case GC_NEW_GAME: return "GC_NEW_GAME";
    case GC_END_GAME: return "GC_END_GAME";
    case GC_SCORES_CLOSED: return "GC_SCORES_CLOSED";
    case GC_NAME_ENTERED_1: return "GC_NAME_ENTERED_1";
    case GC_NAME_ENTERED_2: return "GC_NAME_ENTERED_2";
    case GC_PLAY_AGAIN: return "GC_PLAY_AGAIN";
    case GC_LOAD_GAME: return "GC_LOAD_GAME";
    case GC_RESUME_MENU: return "GC_RESUME_MENU";
    case GC_GAME_CONFIRMED: return "GC_GAME_CONFIRMED";
    case GC_PAUSE_MENU: return "GC_PAUSE_MENU";
    case GC_BAR_BUTTON3: return "GC_BAR_BUTTON3";
    default: return nullptr;
  }
}

// Gives a text for unlisted types too, since CreateDialog passes the result straight to a %s.
const char* DialogName(UINT type) {
  switch (type) {
    case DLG_OPTIONS_PAUSE: return "pause menu";
    case DLG_OPTIONS_NEWGAME: return "new-game menu";
    case DLG_SOUND: return "sound";
    case DLG_NAME_ENTRY_1: return "name entry 1";
    case DLG_NAME_ENTRY_2: return "name entry 2";
    case DLG_HIGH_SCORES: return "high scores";
    case DLG_CONFIRM_END_GAME: return "end game";
    case DLG_PLAY_AGAIN: return "play again";
    default: return "other";
  }
}

// The play field's scripts: the runner strides on the spot and sways, the
// stars drift down and back.
QUEUEMSG gRunnerRecords[5];
// The sprites take arrays of pointers to records. ShowField hands over the same arrays at each
// show, so they must outlive OnInitScene.
QUEUEMSG* gRunnerScript[5];
QUEUEMSG gStarRecords[3][5];
QUEUEMSG* gStarScripts[3][5];

// Fills the records and then the pointer arrays, and must run before OnInitScene creates the
// sprites. Each record is cleared first, because only some of its fields are set afterwards.
void BuildScripts() {
  QUEUEMSG* r = gRunnerRecords;
  r[0] = QUEUEMSG{};
  r[0].loop.opcode = QM_LOOP;
  r[0].loop.count = 0;
  r[1] = QUEUEMSG{};
  r[1].dibFrames.opcode = QM_DIB_FRAMES;
  r[1].dibFrames.ms = 120;
  r[1].dibFrames.firstId = 0;
  r[1].dibFrames.last = 1;
  r[2] = QUEUEMSG{};
  r[2].move.opcode = QM_MOVE;
  r[2].move.x = 40;
  r[2].move.y = 0;
  r[2].move.n = 8;
  r[2].move.relative = 1;
  // The way back is a copy with only x negated. The moves of +40 and -40 are relative and cancel
  // out, so the runner ends each pass where it began.
  r[3] = r[2];
  r[3].move.x = -40;
  r[4] = QUEUEMSG{};
  r[4].endLoop.opcode = QM_ENDLOOP;
  for (int i = 0; i < 5; ++i) gRunnerScript[i] = &gRunnerRecords[i];
  for (int s = 0; s < 3; ++s) {
    QUEUEMSG* q = gStarRecords[s];
    q[0] = QUEUEMSG{};
    q[0].dibFrames.opcode = QM_DIB_FRAMES;
    q[0].dibFrames.ms = 40;
    // First and last are the same frame, so star s keeps picture s of its set. This record stands
    // before the loop, as the frame does not change.
    q[0].dibFrames.firstId = UINT(s);
    q[0].dibFrames.last = UINT(s);
    q[1] = QUEUEMSG{};
    q[1].loop.opcode = QM_LOOP;
    q[2] = QUEUEMSG{};
    q[2].move.opcode = QM_MOVE;
    q[2].move.x = 0;
    // Distance and n grow together: 60 with 12, 80 with 16 and 100 with 20, which is 5 pixels per
    // unit of n for each star. The return move below must negate the same distance, or the star
    // wanders off a little more with each pass.
    q[2].move.y = 60 + 20 * s;
    q[2].move.n = 12 + 4 * s;
    q[2].move.relative = 1;
    q[3] = q[2];
    q[3].move.y = -(60 + 20 * s);
    q[4] = QUEUEMSG{};
    q[4].endLoop.opcode = QM_ENDLOOP;
    for (int i = 0; i < 5; ++i) gStarScripts[s][i] = &gStarRecords[s][i];
  }
}

size_t HeapInUse() {
#ifdef TESTGAME_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  // The fields of mallinfo2 are size_t, so the count does not wrap as the int fields of mallinfo
  // can on a large heap.
  return mallinfo2().uordblks;
#endif
}

// Stays 0 until OnCreateScene has accepted a level pack.
UINT gLoadedLevels = 0;

}  // namespace

// Distinct three-digit codes of levels 2 to 101 (37 and 900 share no factor).
const UINT gTestGameLevelCodes[100] = {
#define TG_CODE(k) UINT(((k) * 37 + 123) % 900 + 100)
#define TG_TEN(t)                                                                                             \
  TG_CODE(t * 10 + 0), TG_CODE(t * 10 + 1), TG_CODE(t * 10 + 2), TG_CODE(t * 10 + 3), TG_CODE(t * 10 + 4),   \
      TG_CODE(t * 10 + 5), TG_CODE(t * 10 + 6), TG_CODE(t * 10 + 7), TG_CODE(t * 10 + 8), TG_CODE(t * 10 + 9)
    TG_TEN(0), TG_TEN(1), TG_TEN(2), TG_TEN(3), TG_TEN(4), TG_TEN(5), TG_TEN(6), TG_TEN(7), TG_TEN(8), TG_TEN(9),
#undef TG_TEN
#undef TG_CODE
};

const GAMEDEF& TestGameDef() { return kGameDef; }
UINT LoadedLevelCount() { return gLoadedLevels; }

// ---- the player ----

void CTestGamePlayer::OnExtraLife() {
  // The base class goes first so that the line shows the lives after the award, for example "score
  // 26000 lives 4".
  CStandardPlayer::OnExtraLife();
  vt::Trace("game extra life player %d score %d lives %d", GetIndex() + 1, Score(), Lives());
}

// ---- the scene ----

CTestGameScene::CTestGameScene() : CStandardScene(u"TestGame", &kGameDef) {}

// The cast is unchecked. It holds because kGameDef creates its players through
// CreatePlayerOf<CTestGamePlayer>, so a change there must be matched here.
CTestGamePlayer* CTestGameScene::Player(int i) const { return static_cast<CTestGamePlayer*>(GetPlayer(i)); }
CTestGamePlayer* CTestGameScene::Current() const { return static_cast<CTestGamePlayer*>(GetCurrentPlayer()); }

// The default pack gives way to a "LevelPack" value in the scene's registry key, which is how the
// second scripted run gets the other pack.
BOOL CTestGameScene::OnSetupResKeys() { return SetGameResKeys(u"TestGame.kvd", u"TestGameFX.kvd", kDefaultPack); }

BOOL CTestGameScene::OnCreateScene() {
  if (!CStandardScene::OnCreateScene()) return FALSE;
  // A pack the game cannot play ends the title here.
  if (!UseLevelPack(kLevelGroup, gTestGameLevelCodes)) return FALSE;
  levelCount = GetLevelPackCount();
  gLoadedLevels = GetLevelCount();
  // The keys only produce commands; OnCommand decides whether the game is in a state to obey them.
  SetAccelCommand(kWinKey, kWinCommand, 0, 0);
  SetAccelCommand(kLoseKey, kLoseCommand, 0, 0);
  SetAccelCommand(kSaveKey, kSaveCommand, 0, 0);
  SetAccelCommand(kLoadKey, kLoadCommand, 0, 0);
  vt::Trace("game scene %s levels %u plays %u", "TestGame", levelCount, GetSettings().playCount);
  return TRUE;
}

BOOL CTestGameScene::OnInitScene() {
  BuildScripts();
  CElement* root = GetRoot();
  CElement::Create(new CEDrawSprite(root, kFieldPicture, 0, 0, kFieldLevel, 0, 0, kFieldPicture));
  // Created hidden; ShowField reveals the sprites when play starts. The 5 here and below is the
  // length of the script arrays.
  runner = static_cast<CESprite*>(CElement::Create(
      new CESprite(root, kRunnerSet, -20, 40, kRunnerLevel, 0, EF_HIDDEN, gRunnerScript, 5)));
  for (int s = 0; s < 3; ++s) {
    stars[s] = static_cast<CESprite*>(CElement::Create(
        new CESprite(root, kStarSet, -70 + 70 * s, -90, kStarLevel, 0, EF_HIDDEN, gStarScripts[s], 5)));
  }
  return CStandardScene::OnInitScene();
}

// Play start and stop call this. The pointers begin as null, so each is tested, and then checked
// with IsElement, before it is used. Showing also hands the sprite its script anew, while hiding
// leaves the script alone.
void CTestGameScene::ShowField(BOOL show) {
  if (runner && IsElement(runner)) {
    runner->Show(show);
    if (show) runner->Transfer(kRunnerSet, gRunnerScript, 5, FALSE);
  }
  for (int s = 0; s < 3; ++s) {
    if (!stars[s] || !IsElement(stars[s])) continue;
    stars[s]->Show(show);
    if (show) stars[s]->Transfer(kStarSet, gStarScripts[s], 5, FALSE);
  }
}

// Looks at the root's direct children only, so a bar nested deeper is not counted. Without a root
// the result is 0.
int CTestGameScene::CountCommandBars() const {
  int n = 0;
  for (CTreeNode* c = GetRoot() ? GetRoot()->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    if (dynamic_cast<CCommandBar*>(static_cast<CElement*>(c))) ++n;
  }
  return n;
}

// The heap in use, without the platform's in-memory copy of the trace (the
// lines stay in the trace file): what the game and the libraries hold.
void CTestGameScene::TraceHeap() {
  vt::TraceClear();
  // The argument is evaluated before Trace is entered, so the figure does not include this line
  // itself.
  vt::Trace("game heap %zu", HeapInUse());
}

void CTestGameScene::PromptNewGame() {
  CStandardScene::PromptNewGame();
  TraceHeap();
}

void CTestGameScene::OnNewGame() {
  CStandardScene::OnNewGame();
  // Read before ApplyLevelCode, so the line pairs the code entered with the level it led to. Code
  // 223, the table's first entry (0 * 37 + 123 + 100), gives level 2. Without a title the code
  // counts as 0.
  const UINT code = GetGameTitle() ? UINT(GetGameTitle()->GetLevelCode()) : 0;
  ApplyLevelCode();
  vt::Trace("game new game players %u code %u level %d", GetPlayerCount(), code, Player(0)->Level());
}

void CTestGameScene::OnPlayStarted() {
  CTestGamePlayer* p = Current();
  vt::Trace("game play player %d level %d lives %d score %d", GetCurrentPlayerIndex() + 1, p->Level(), p->Lives(),
            p->Score());
  // Must directly follow the "game play" line: the soak test takes a heap figure only when the
  // line before it is that one.
  TraceHeap();
  ShowField(TRUE);
}

void CTestGameScene::OnPlayStopped() { ShowField(FALSE); }

void CTestGameScene::OnGameOver() {
  vt::Trace("game over player %d score %d", GetCurrentPlayerIndex() + 1, Current()->Score());
  CStandardScene::OnGameOver();
}

// Does not check the state of play itself, so callers must do so, as OnCommand does. Only
// kWinPoints is added here; the bonus comes with the tally, so a first win shows 9000 here and
// 13000 when the next level starts.
void CTestGameScene::Win() {
  CTestGamePlayer* p = Current();
  p->AddPropertyValue(p->PLAYERPROP_SCORE, kWinPoints);
  vt::Trace("game won level %d player %d score %d", p->Level(), GetCurrentPlayerIndex() + 1, p->Score());
  EndPlay(TRUE);
}

void CTestGameScene::LoseLife() {
  CTestGamePlayer* p = Current();
  p->AddPropertyValue(p->PLAYERPROP_LIVES, -1);
  vt::Trace("game lost a life player %d lives %d", GetCurrentPlayerIndex() + 1, p->Lives());
  // The life is already taken off at this point, so the framework ends the turn with the new
  // count.
  EndPlay(FALSE);
}

void CTestGameScene::LoadGame(int slot) {
  CStandardScene::LoadGame(slot);
  CTestGamePlayer* p = Current();
  vt::Trace("game loaded slot %d players %u player %d level %d score %d", slot, GetPlayerCount(),
            GetCurrentPlayerIndex() + 1, p->Level(), p->Score());
}

// The four key commands end here and return TRUE even when they are ignored, outside play or
// during a pause. Other commands go on to the base class.
UINT CTestGameScene::OnCommand(UINT id, LPARAM lParam) {
  if (const char* name = CommandName(id)) vt::Trace("game command %s %ld", name, long(lParam));
  switch (id) {
    case kWinCommand:
      if (IsPlaying() && !IsPaused()) Win();
      return TRUE;
    case kLoseCommand:
      if (IsPlaying() && !IsPaused()) LoseLife();
      return TRUE;
    case kSaveCommand:
      if (IsPlaying() && !IsPaused()) {
        SaveGame(kSaveSlot);
        CTestGamePlayer* p = Current();
        // Traces the property marks and not the current values, because a saved game holds the
        // state at the start of the level: points won since then are not in it.
        vt::Trace("game saved slot %d player %d level %d score %d", kSaveSlot, GetCurrentPlayerIndex() + 1,
                  p->GetPropertyMark(p->PLAYERPROP_LEVEL), p->GetPropertyMark(p->PLAYERPROP_SCORE));
      }
      return TRUE;
    case kLoadCommand:
      // Posted and not called directly, so the load runs as an ordinary GC_LOAD_GAME command, with
      // the slot in lParam, and leaves its own line in the trace.
      if (IsPlaying() && !IsPaused()) Post(WM_COMMAND, GC_LOAD_GAME, kSaveSlot);
      return TRUE;
    default:
      break;
  }
  const UINT r = CStandardScene::OnCommand(id, lParam);
  // Written after the base class has handled the command, so it follows whatever the leaving
  // itself traces.
  if (id == GC_LEAVE_SCENE) vt::Trace("game left");
  return r;
}

void CTestGameScene::OnBonusTally(BOOL running) {
  vt::Trace("game bonus tally %s score %d", running ? "start" : "stop", Current()->Score());
  CStandardScene::OnBonusTally(running);
}

void CTestGameScene::PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef,
                               CAudioNotify* notify) {
  // Traced before the request is passed on, so this line precedes any line the platform writes for
  // the sound.
  vt::Trace("game audio 0x%08X%s", id, loop ? " loop" : "");
  CStandardScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
}

void CTestGameScene::StopGameAudio(UINT id) {
  vt::Trace("game audio stop 0x%08X", id);
  CStandardScene::StopGameAudio(id);
}

// ---- the title ----

CElement* CTestGameTitle::CreateDialog(CElement* parent, UINT type, int param) {
  CElement* dialog = CGameTitle::CreateDialog(parent, type, param);
  // A dialog that was not created is traced with " none" at the end, so counts of the exact line
  // take in only dialogs that opened.
  vt::Trace("game dialog %s %d%s", DialogName(type), param, dialog ? "" : " none");
  return dialog;
}

// Counts after the base class has built its bar, so one left over from an earlier prompt would
// show as 2; the runs expect 1 each time. With no test game scene the count is 0.
BOOL CTestGameTitle::CreateCommandBar() {
  const BOOL ok = CGameTitle::CreateCommandBar();
  CTestGameScene* scene = dynamic_cast<CTestGameScene*>(CGameScene::GetGameScene());
  vt::Trace("game command bars %d", scene ? scene->CountCommandBars() : 0);
  return ok;
}

CScene* CreateTestGameScene(LPARAM) { return new CTestGameScene; }

// CTestGameTitle takes its definition by non-const reference, so a caller must first keep this
// copy in a variable.
CTitle::TITLEDEF MakeTitleDef() { return GameTitleDef(u"TestGame", CreateTestGameScene); }

}  // namespace testgame
