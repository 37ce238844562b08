// The test game: the flow's standard scene over the shared records, with
// the framework's own cut-scenes, a title made before main runs, and main
// handing the command line to the title.
#include <gamekit/builders.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>

#include <telbor/scene.h>

#include <windows.h>

#include <string>

const PLAYERDEF gPlayerDef = {0, 3, 10, 25000};

namespace {

const int kHighScores = 5;

const GAMEDEF kGameDef = {
    FALSE, 2, 0, 7, 2, 4, nullptr, TRUE,
    kNoResource, 0x01850000, 0x0A8800BA, 0x0186000A, 0x01850000, 0x00860004,
    BuildIntroSequence<kNoResource>, nullptr, nullptr, BuildTurnIntroSequence, nullptr, BuildGameOverSequence, nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF, 0x0A8B0051, 0x0A8B0003, 0x0A8B0005,
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,
};

class CFlowGameScene : public CStandardScene {
 public:
  CFlowGameScene() : CStandardScene(u"FlowGame", &kGameDef) {}
  BOOL OnSetupResKeys() override {
    BOOL ok = SetResKey(10, u"Zumbrell.kvd", nullptr);
    ok = SetResKey(11, u"ZumbrellFX.kvd", nullptr) && ok;
    return ok;
  }
};

CScene* CreateScene(LPARAM) { return new CFlowGameScene; }

CTitle::TITLEDEF MakeTitleDef() {
  CTitle::TITLEDEF d = {};
  d.cbSize = CTitle::TITLEDEF_SIZE;
  const std::u16string name = u"FlowGame";
  name.copy(d.szTitle, name.size());
  d.pfnCreateScene = CreateScene;
  const std::u16string store = u"Software\\Quenlow\\Vantorel";
  store.copy(d.szDataStore, store.size());
  d.nIcon = 1;
  d.nDisplayWidth = 800;
  d.nDisplayHeight = 600;
  return d;
}

CTitle::TITLEDEF gTitleDef = MakeTitleDef();

}  // namespace

CGameTitle gTitle(gTitleDef);

int main(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    for (const char* p = argv[i]; *p; ++p) line += char16_t(static_cast<unsigned char>(*p));
  }
  return GameTitleMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW);
}
