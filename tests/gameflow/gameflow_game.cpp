// The test game: the flow's standard scene over the shared records, with
// the framework's own cut-scenes and players of the standard class; the
// program file holds its title and nothing else (main is gamekit's).
#include <gamekit/builders.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>

#include <telbor/scene.h>

#include <windows.h>

namespace {

const int kHighScores = 5;
const PLAYERDEF kPlayerDef = {0, 3, 10, 25000};

const GAMEDEF kGameDef = {
    FALSE, 2, 0, 7, 2, 4, nullptr, TRUE,
    kNoResource, 0x01850000, 0x0A8800BA, 0x0186000A, 0x01850000, 0x00860004,
    BuildIntroSequence<kNoResource>, nullptr, nullptr, BuildTurnIntroSequence, nullptr, BuildGameOverSequence, nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF, 0x0A8B0051, 0x0A8B0003, 0x0A8B0005,
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,
    CreatePlayerOf<CStandardPlayer>, &kPlayerDef,
};

// Only the shared files: no game file, no level pack.
class CFlowGameScene : public CStandardScene {
 public:
  CFlowGameScene() : CStandardScene(u"FlowGame", &kGameDef) {}
  BOOL OnSetupResKeys() override { return SetGameResKeys(nullptr, nullptr, nullptr); }
};

CScene* CreateScene(LPARAM) { return new CFlowGameScene; }

}  // namespace

CGameTitle gTitle(GameTitleDef(u"FlowGame", CreateScene));
