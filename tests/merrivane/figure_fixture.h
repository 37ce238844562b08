// The figures' tests: the real scene (scene_fixture.h) playing a written
// level with the game's tile images, with the world's own runner, holes and items, and a
// few ways to look at them: cells by column and row, centres, a figure put
// on a point as the board puts it, and a listener on a figure's or a hole's
// messages.
#pragma once

#include <gtest/gtest.h>

#include <telbor/connector.h>

#include <string>
#include <vector>

#include "actor.h"
#include "collectible.h"
#include "hole.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_figure_test {

using merrivane_scene_test::MerrivaneSceneTest;

// Every message a server sent it, in order.
class Listener : public CClientConnector {
 public:
  struct Heard {
    int msg;
    int wParam;
    POINT at;
  };
  void OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) override;
  int Count(int msg) const;
  std::vector<Heard> heard;
};

class FigureTest : public MerrivaneSceneTest {
 protected:
  // The level (15 rows of 20, the scene fixture's legend) written, the title
  // opened and run until the board runs; the runner's commands as held keys
  // would give them go to its input step.
  void Play(const std::vector<std::string>& rows, uint32_t limit = 90);

  static int Cell(int col, int row) { return row * 20 + col; }
  static int Tile() { return gWorld.tileWidth; }
  static POINT Centre(int cell);
  CRunner* Runner() const { return gWorld.runner; }
  // The figure taken off and put on cell, dx, dy beside its centre, with the
  // still script (as a level load does), and a millisecond on: the script
  // has shown it.
  void Put(CActor* actor, int cell, int dx = 0, int dy = 0);
  static POINT Where(CActor* actor);
  // The runner's input step with a command (the position is not read).
  void Press(int command) { Runner()->InputStep(command, 0, 0); }
  // Runs until the figure shows animation a; FALSE after maxMs.
  bool RunToAnim(CActor* actor, ActorAnim a, DWORD maxMs = 5000);
  static int Anim(CActor* actor) { return actor->GetAnimation(); }
  DWORD Flags(int cell) const { return Board()->GetFlags(cell); }
  int FreeHoles() const;
};

}  // namespace merrivane_figure_test
