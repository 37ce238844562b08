// The real Gantrell scene under a game title, on the headless backend and the
// virtual clock, in a sandbox: a level pack the test writes into the sandbox
// and names in the registry ("LevelPack" under the scene's key "Gantrell"),
// beside the game's own files (found on the title's search path in
// VT_BIN_DIR). The whole flow runs: intro, the first game at once, the turn
// intro, play.
//
// The scene is the game's own with one addition: every sound it is asked to
// play or stop, every end of play it is asked for and the screen after each
// transition of a cut-scene are recorded.
#pragma once

#include <vector>

#include "gantrell_game.h"
#include "gantrell_player.h"
#include "gantrell_scene.h"
#include "game_scene_test.h"
#include "game_under_test.h"
#include "level_format.h"

namespace gantrell_test {

using Bytes = std::vector<uint8_t>;

class RecordingScene : public vttest::TRecordingScene<CGantrellScene> {
 public:
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    if (loop) looped.push_back(id);
    TRecordingScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }
  void StopGameAudio(UINT id) override {
    stops.push_back(id);
    CGantrellScene::StopGameAudio(id);
  }
  void EndPlay(BOOL completed) override {
    ends.push_back(completed);
    CGantrellScene::EndPlay(completed);
  }
  using CGantrellScene::OnAnimNotify;
  void OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b) override {
    if (code == GC_TRANSITION_DONE && a == 1) coverings.push_back(IsCovered());
    CGantrellScene::OnAnimNotify(element, code, a, b);
  }
  std::vector<UINT> looped;  // of the sounds, those asked to loop
  std::vector<UINT> stops;
  // After each transition a cut-scene ran: whether the screen is covered.
  std::vector<BOOL> coverings;
  std::vector<BOOL> ends;
};

// A level record of ten rows of 18 brick characters (the grids' legend of
// content/levels/README.md: '.' empty, '0'-'9' 'a'-'e' fixed, '*' the bell,
// 'A'-'L' codes 16-27) and optional item rows ('.' none, a digit its code).
Bytes Level(const std::vector<std::string>& bricks, const std::vector<std::string>& items = {});

class GantrellSceneTest : public vttest::TGameSceneTest<RecordingScene, CGantrellPlayer> {
 protected:
  void SetUp() override;

  // Writes these records as the level pack and names it in the registry.
  void UsePack(const std::vector<Bytes>& records);
  bool Open();
};

}  // namespace gantrell_test
