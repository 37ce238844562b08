// A test game for the flow scenes: a title whose one scene is a recording
// game-flow scene built from a definition the test fills in, with players
// whose lives decide who can still play, and builders that record that they
// were asked and hold the flow until the test lets them end.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/action.h>
#include <gamekit/director.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>
#include <gamekit/sequence.h>

#include <telbor/data_store.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <quarrin/draw_view.h>
#include <quarrin/quarrin.h>

#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "title_run.h"

namespace gflow {

using Log = std::vector<std::string>;

struct AudioCall {
  UINT id;
  // BOOL is an integer type, so the field can hold the third value next to FALSE for a single play
  // and TRUE for a looped one.
  BOOL loop;  // 2: a stop
};

// The scene factory and the builders are plain functions that cannot carry a test's state, so they
// reach it through these globals. The log pointers are null outside a test, and the recorders
// check for that.
inline Log* gLog = nullptr;
inline GAMEDEF gDef = {};
inline BOOL gQuickStart = FALSE;
inline std::vector<AudioCall>* gAudio = nullptr;
// These pointers are borrowed: each action belongs to the sequence it was added to. The list is
// emptied before and after each test so that none carries over.
inline std::vector<CCallbackAction*> gHeld;  // builder actions waiting for the test
inline const PLAYERDEF kTestPlayerDef = {0, 3, 10, 0};

inline void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

inline void* HoldAction(CCallbackAction* action, int, int, int phase, void*) {
  // Phase 1 queues the action without reporting it done, so its sequence waits until FinishHeld
  // reports for it.
  if (phase == 1) gHeld.push_back(action);
  return nullptr;
}

// A cut-scene that runs until the test ends it.
inline CSequence* HeldSequence(const char* name) {
  Note(std::string("build ") + name);
  CSerialSequence* seq = new CSerialSequence(1, 0, nullptr);
  seq->Add(CreateActionChecked(new CCallbackAction(1, 0, HoldAction, nullptr, 0)));
  return seq;
}
inline CSequence* BuildIntro() { return HeldSequence("intro"); }
inline CSequence* BuildTitle() { return HeldSequence("title"); }
inline CSequence* BuildNewGame() { return HeldSequence("newgame"); }
inline CSequence* BuildTurnIntro() { return HeldSequence("turnintro"); }
inline CSequence* BuildLeave() { return HeldSequence("leave"); }
inline CSequence* BuildGameOver() { return HeldSequence("gameover"); }

// Ends the oldest waiting builder action.
inline void FinishHeld() {
  // Returns from this function when nothing waits, so front is not called on an empty vector. The
  // calling test goes on after the failure.
  ASSERT_FALSE(gHeld.empty());
  CCallbackAction* a = gHeld.front();
  // The entry is removed before the parent is told, because OnItemDone can run the flow straight
  // on to the next builder, which adds its own action. Ending the title, for example, leaves the
  // list holding just the new game's action.
  gHeld.erase(gHeld.begin());
  if (a->GetParent()) a->GetParent()->OnItemDone();
}

class TestPlayer : public CStandardPlayer {
 public:
  TestPlayer(int index, CGameScene* scene) : CStandardPlayer(index, scene, &kTestPlayerDef) {}
  void OnActivate(BOOL active) override {
    // Each override notes its step before calling the base, so the log keeps the order of the
    // calls even when the base runs further steps from inside.
    Note("activate " + std::to_string(GetIndex()));
    CStandardPlayer::OnActivate(active);
  }
  void BeginPlay() override {
    Note("begin " + std::to_string(GetIndex()));
    CStandardPlayer::BeginPlay();
  }
  void EndPlay() override {
    Note("end " + std::to_string(GetIndex()));
    CStandardPlayer::EndPlay();
  }
  // Writes the property directly. With 0 lives the player counts as out when the flow next looks
  // for someone to play.
  void SetLives(int n) { SetPropertyValue(PLAYERPROP_LIVES, n); }
};

// Records the steps of the flow around the base's own.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  // Every player of the scene is made here, which is what makes the cast in Player valid.
  CPlayer* CreatePlayer(int index) override { return new TestPlayer(index, this); }
  BOOL OnSetupResKeys() override { return TRUE; }
  BOOL OnCreateScene() override {
    const BOOL ok = Base::OnCreateScene();
    // Set after the base has created the scene, since the settings are read at creation and would
    // overwrite an earlier value.
    if (gQuickStart) this->GetSettings().quickStart = TRUE;
    return ok;
  }
  void StartTurn(int i) override {
    Note("StartTurn " + std::to_string(i));
    Base::StartTurn(i);
  }
  void StartPlay() override {
    Note("StartPlay");
    Base::StartPlay();
  }
  void EndPlay(BOOL c) override {
    Note(c ? "EndPlay won" : "EndPlay lost");
    Base::EndPlay(c);
  }
  void NewGame(BOOL r) override {
    Note("NewGame");
    Base::NewGame(r);
  }
  void RunTurnEndSequence(BOOL c) override {
    Note("RunTurnEnd");
    Base::RunTurnEndSequence(c);
  }
  void OnGameOver() override {
    Note("OnGameOver");
    Base::OnGameOver();
  }
  void OnAllPlayersOut() override {
    Note("AllOut");
    Base::OnAllPlayersOut();
  }
  void PromptNewGame() override {
    Note("Prompt");
    Base::PromptNewGame();
  }
  void RunLeaveSequence() override {
    Note("RunLeave");
    Base::RunLeaveSequence();
  }
  void PlayAudio(UINT id, BOOL loop, int x, int v, BOOL w, BOOL g, CAudioNotify* n) override {
    // Records the request before the base acts on it, so an entry shows that the scene asked for
    // the sound, not that it was heard.
    if (gAudio) gAudio->push_back({id, loop});
    Base::PlayAudio(id, loop, x, v, w, g, n);
  }
  void StopGameAudio(UINT id) override {
    if (gAudio) gAudio->push_back({id, 2});
    Base::StopGameAudio(id);
  }
  BOOL RedrawOn() const { return this->rec && this->rec->redraw; }
  TestPlayer* Player(int i) const { return static_cast<TestPlayer*>(this->GetPlayer(i)); }
};

using TestScene = Recording<CGameScene>;

// The scene gets the address of the global definition, so a test fills in gDef before it calls
// Start.
inline CScene* CreateTestScene(LPARAM) { return new TestScene(u"FlowGame", &gDef); }

class TestTitle : public CTitle {
 public:
  explicit TestTitle(SCENEPROC fn) : CTitle(u"FlowGame", fn, 0) {}
  int OnError(UINT id, UINT n, LPARAM text, BOOL retry) override {
    // The error is recorded and then handled as usual, so a test can check which ids came up while
    // the title ends.
    errors.push_back(id);
    return CTitle::OnError(id, n, text, retry);
  }
  std::vector<UINT> errors;
};

// The game title of the extended flow tests; its factory records the types
// asked and makes no dialog.
inline std::vector<UINT>* gDialogs = nullptr;
inline CElement* RecordDialog(CElement*, UINT type, int) {
  if (gDialogs) gDialogs->push_back(type);
  // Null means no dialog was made; the recorded type is all a test gets to check.
  return nullptr;
}

inline CTitle::TITLEDEF MakeTitleDef(SCENEPROC fn) { return vttest::TestTitleDef(u"FlowGame", fn, 800, 600); }

class TestGameTitle : public CGameTitle {
 public:
  explicit TestGameTitle(TITLEDEF def) : CGameTitle(def) {}
  int OnError(UINT id, UINT n, LPARAM text, BOOL retry) override {
    errors.push_back(id);
    return CTitle::OnError(id, n, text, retry);
  }
  std::vector<UINT> errors;
};

// The definition of a plain test game: two players in turns, no builders,
// no images, no music.
inline GAMEDEF PlainDef() { return vttest::PlainGameDef(2); }

// Set by the tests of the extended scene.
inline void (*ResetFlowStatics)() = CGameSceneEx::ResetFirstPrompt;

class GameFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name into this buffer, so it must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/vt-gflow-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    // The registry is reloaded after the variable is set, so each test starts from its own empty
    // file and not from settings saved by an earlier one.
    VtRegistryReload();
    vt::headless::SetAutoClose(false);
    vt::headless::ClearScript();
    gLog = &log;
    gAudio = &audio;
    gHeld.clear();
    gQuickStart = FALSE;
    gDef = PlainDef();
    ResetFlowStatics();
  }

  // Starts the title with the definition as it stands; the flow runs at once.
  void Start(SCENEPROC fn = CreateTestScene) {
    QuarrinInitLibrary();
    // Set straight after the library starts, so TearDown frees it even if a later check in Start
    // fails.
    started = true;
    if (useGameTitle) {
      gDialogs = &dialogs;
      CGameTitle::SetDialogMaker(RecordDialog);
      gameTitle = new TestGameTitle(MakeTitleDef(fn));
      // Both pointers name the same object; TearDown deletes it once, through title.
      title = gameTitle;
    } else {
      title = new TestTitle(fn);
    }
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    Pump();
  }

  void TearDown() override {
    // A test may have deleted the title itself to start a second one; it then clears title and
    // started, and the steps here are skipped.
    if (title) {
      title->ExitTitle();
      // Closing the title posts messages, so they are handled while the object still exists; the
      // library is freed only after the title is gone.
      Pump();
      delete title;
      title = nullptr;
      gameTitle = nullptr;
    }
    CGameTitle::SetDialogMaker(nullptr);
    gDialogs = nullptr;
    if (started) QuarrinFreeLibrary();
    gLog = nullptr;
    gAudio = nullptr;
    gHeld.clear();
    VtRegistryReload();
    std::filesystem::remove_all(dir);
  }

  int Pump() {
    int n = 0;
    MSG msg;
    // The limit of 10000 messages keeps a window that goes on posting from hanging the test.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) {
        quit = true;
        break;
      }
      n++;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return n;
  }

  void Service(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      Pump();
      // The pump before can close the scene, so the pointer is checked again in each round. The
      // last Pump below delivers what the final service posted.
      if (pScene) pScene->Service();
    }
    Pump();
  }

  // The cast is unchecked, so the factory given to Start must make a TestScene or a class derived
  // from it.
  TestScene* Scene() const { return static_cast<TestScene*>(static_cast<CScene*>(pScene)); }
  bool Logged(const std::string& s) const {
    for (const auto& e : log)
      if (e == s) return true;
    return false;
  }
  int Count(const std::string& s) const {
    int n = 0;
    for (const auto& e : log) n += e == s;
    return n;
  }

  std::string dir;
  CTitle* title = nullptr;
  TestGameTitle* gameTitle = nullptr;
  bool useGameTitle = false;
  std::vector<UINT> dialogs;
  bool started = false;
  bool quit = false;
  Log log;
  std::vector<AudioCall> audio;
};

}  // namespace gflow
