// The framework's small dialogs on the flow's test game: a standard scene
// over the shared records on a 240 x 320 screen, a log of the framework
// commands that reach the scene, and taps on the controls where they are
// drawn.
#pragma once

#include "test_game_scene_fixture.h"

#include <gamekit/high_score.h>
#include <telbor/dialog.h>
#include <telbor/cursor.h>
#include <telbor/res_key.h>

#include <string>
#include <vector>

namespace dlgtest {

using namespace gflow;

inline std::vector<UINT>* gCommands = nullptr;
inline const int kFiveScores = 5;
constexpr UINT kTestSoundGroup = 0x0A8B0051;
constexpr UINT kClick = 0x0B850009;

// The plain text a text sprite shows (UTF-16 as stored); "<markup>" when
// it holds parsed markup instead.
inline std::u16string TextOf(const CDrawText* text) {
  if (!text || !text->layout) return u"<none>";
  if (text->layout->markup) return u"<markup>";
  const auto& bytes = text->layout->buffer.bytes;
  std::u16string out;
  for (UINT i = 0; i + 1 < bytes.Size(); i += 2) {
    const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
    if (!c) break;
    out += c;
  }
  return out;
}

inline std::u16string U16(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += char16_t(static_cast<unsigned char>(*s));
  return out;
}

inline std::u16string NameOf(const HIGHSCOREENTRY& e) {
  std::u16string out;
  for (int i = 0; i < 20 && e.name[i]; ++i) out += e.name[i];
  return out;
}

// The flow's answers to the dialogs are only logged: the dialogs are tested
// here, not what the flow does next.
class DialogScene : public Recording<CStandardScene> {
 public:
  DialogScene() : Recording<CStandardScene>(u"FlowGame", &gDef) {}
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), path, MAX_PATH)) return FALSE;
    if (!SetResKey(10, path, NULL)) return FALSE;
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str(), path, MAX_PATH)) return FALSE;
    return SetResKey(11, path, NULL);
  }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    if (gCommands && (id & 0xFFFFF000u) == 0xF0001000u) gCommands->push_back(id);
    switch (id) {
      case GC_NAME_ENTERED_1:
      case GC_NAME_ENTERED_2:
      case GC_SCORES_CLOSED:
      case GC_END_GAME:
      case GC_GAME_CONFIRMED:
      case GC_RESUME_MENU:
        return 1;
      default:
        break;
    }
    return Recording<CStandardScene>::OnCommand(id, lParam);
  }
};

inline CScene* CreateDialogScene(LPARAM) { return new DialogScene; }

// An enclosing dialog as the options dialog is one: it reports its own end.
class OuterDialog : public CEDialog {
 public:
  explicit OuterDialog(CElement* parent)
      : CEDialog(parent, 0x0A8800BB, 0, 0, DIALOG_LEVEL, 0, DF_KEEPMUSIC, 0, CCursor::Standard(3)) {}
  BOOL OnInitDialog() override { return TRUE; }
  void OnEndDialog(int) override {
    if (pScene) pScene->Post(WM_COMMAND, WPARAM(GC_RESUME_MENU), 0);
  }
};

class DialogTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    gDef.soundGroup = kTestSoundGroup;
    gDef.highScoreCount = &kFiveScores;
    gCommands = &commands;
  }
  void TearDown() override {
    GameFlowTest::TearDown();
    gCommands = nullptr;
  }
  // The title on a 240 x 320 screen; the factory makes no dialog of its own.
  void StartDialogs() {
    QuarrinInitLibrary();
    started = true;
    gDialogs = &dialogs;
    CGameTitle::SetDialogMaker(RecordDialog);
    CTitle::TITLEDEF def = MakeTitleDef(CreateDialogScene);
    def.nDisplayWidth = 240;
    def.nDisplayHeight = 320;
    gameTitle = new TestGameTitle(def);
    title = gameTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    Run(50);
    commands.clear();
    audio.clear();
  }
  DialogScene* Dlg() const { return static_cast<DialogScene*>(static_cast<CScene*>(pScene)); }
  CElement* Root() const { return pScene->GetRoot(); }
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step);
      Pump();
      if (pScene) pScene->Service();
    }
    Pump();
  }
  // A tap in the middle of a draw object's box (scene coordinates have the
  // window's centre as origin).
  void TapAt(int sceneX, int sceneY) {
    POINT p = {sceneX, sceneY};
    pScene->MapSceneToWindowPoints(&p, 1);
    vt::headless::Tap(p.x, p.y);
    Run(30);
  }
  void TapOn(const CDrawObj* obj) {
    ASSERT_NE(obj, nullptr);
    const RECT* b = obj->GetBounds();
    TapAt((b->left + b->right) / 2, (b->top + b->bottom) / 2);
  }
  bool Alive(CElement* e) const { return pScene && pScene->IsElement(e); }
  int Posted(UINT id) const {
    int n = 0;
    for (UINT c : commands) n += c == id;
    return n;
  }
  int Played(UINT id) const {
    int n = 0;
    for (const AudioCall& a : audio) n += a.id == id && a.loop != 2;
    return n;
  }
  void Shot(const char* name) {
    Run(50);
    ASSERT_TRUE(vt::headless::SaveShot((std::string(name) + ".png").c_str()));
  }
  CGamePlayer* Player(int i) const { return dynamic_cast<CGamePlayer*>(Dlg()->GetPlayer(i)); }
  void SetScore(int i, int score) {
    CGamePlayer* p = Player(i);
    p->SetPropertyValue(p->PLAYERPROP_SCORE, score);
  }
  CHighScoreTable* Table() const { return Dlg()->GetHighScoreTable(); }

  std::vector<UINT> commands;
};

}  // namespace dlgtest
