#include "nubrane_scene.h"

#include <gamekit/builders.h>

#include "nubrane_game.h"
#include "nubrane_player.h"

const PLAYERDEF gPlayerDef = {2, 3, 10, 25000};

namespace {
const int kHighScores = 5;
}  // namespace

const GAMEDEF gNubraneDef = {
    FALSE, 2, 0, 7, 2, 4, nullptr, TRUE,
    kNoResource, 0x01850000, 0x0A8800BA, 0x0186000A, 0x01850000, 0x00860004,
    BuildIntroSequence, nullptr, nullptr, BuildTurnIntroSequence, nullptr, BuildGameOverSequence, nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF, 0x0A8B0051, 0x0A8B0003, 0x0A8B0005,
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,
};

CNubraneScene::CNubraneScene() : CStandardScene(u"Nubrane", &gNubraneDef) {}
CNubraneScene::~CNubraneScene() = default;
BOOL CNubraneScene::OnCreateScene() { return CStandardScene::OnCreateScene(); }
BOOL CNubraneScene::OnSetupResKeys() { return FALSE; }
void CNubraneScene::OnCloseScene() { CStandardScene::OnCloseScene(); }
UINT CNubraneScene::OnCommand(UINT id, LPARAM lParam) { return CStandardScene::OnCommand(id, lParam); }
void CNubraneScene::OnInput(UINT command, int x, int y, void* param) { CStandardScene::OnInput(command, x, y, param); }
void CNubraneScene::OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b) {
  CStandardScene::OnAnimNotify(element, code, a, b);
}
void CNubraneScene::OnSetUpTurn() {}
void CNubraneScene::OnPlayStarted() {}
void CNubraneScene::OnPlayStopped() {}
void CNubraneScene::OnNewGame() {}
void CNubraneScene::OnSceneStart() {}
void CNubraneScene::PromptNewGame() { CStandardScene::PromptNewGame(); }
int CNubraneScene::GetBonus() { return kLevelBonus; }
CPlayer* CNubraneScene::CreatePlayer(int index) { return new CNubranePlayer(index, this); }
BOOL CNubraneScene::CreateObjects() { return FALSE; }
void CNubraneScene::DestroyObjects() {}

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CNubraneScene; }
