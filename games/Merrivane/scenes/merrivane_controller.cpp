/*
 * Sets up a level, runs it against a clock and measures the time left. BuildHud must come first:
 * it sets the tile metrics used for the layout and makes the timer and exit signal. StartLevel
 * then loads the map and sets the scrolling, RunLevel starts board and clock, and StopLevel halts
 * the figures and keeps the remaining time for GetTimeBonus. The loaded flag ties the steps
 * together, as RunLevel does nothing unless the last StartLevel succeeded. The map's limit is in
 * seconds, the clock's in milliseconds.
 */
#include "merrivane_controller.h"

#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <telbor/element.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstdlib>

#include "collectible.h"
#include "enemy.h"
#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "merrivane_scene.h"
#include "merrivane_world.h"
#include "runner.h"
#include "spawn_point.h"

namespace {

using script_records::EndLoop;
using script_records::Frame;
using script_records::Loop;
using script_records::Visible;
using script_records::Wait;

constexpr UINT kNoImage = ~0u;
constexpr int kScrollStepX = 4;

POINT FrameSize() {
  POINT w = {0, 0};
  if (pTitle) pTitle->GetSize(w);
  return w;
}

void StopAnimation(CESprite* s) {
  if (s) s->CAnimObj::Stop(FALSE);
}

}  // namespace

CMerrivaneController::CMerrivaneController() {
  // One blink adds up to 983 ms: 83 and 600 with the picture shown, then 300 hidden.
  exitScript.Add(Loop(0));
  exitScript.Add(Frame(kExitSignalImage, kExitShowMs));
  exitScript.Add(Wait(kExitWaitMs));
  exitScript.Add(Visible(0));
  exitScript.Add(Wait(kExitHiddenMs));
  exitScript.Add(EndLoop());
}

CMerrivaneController::~CMerrivaneController() = default;

void CMerrivaneController::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

// ---- the rules ----

int CMerrivaneController::TimeBonus(UINT left, UINT limit) {
  // Keeps the division below from dividing by zero.
  if (limit == 0) return 0;
  static constexpr struct {
    float ratio;
    int bonus;
  } kTable[] = {{0.75f, 1500}, {0.5f, 1250}, {0.35f, 1000}, {0.25f, 750}, {0.15f, 500}, {0.05f, 250}};
  const float ratio = float(left) / float(limit);
  // Rows run from the highest ratio down, so the first match is the best bonus: 60000 of 90000 ms
  // is about 0.67, which misses 0.75 and earns 1250.
  for (const auto& row : kTable)
    if (ratio >= row.ratio) return row.bonus;
  return 0;
}

UINT CMerrivaneController::ScaleLimit(DWORD seconds, float factor) {
  // The seconds times the factor in float, then times 1000.0 in double.
  const float scaled = float(seconds) * factor;
  // The largest limit the level reader accepts, 1431655 s, gives 2147482500 at factor 1.5, which
  // still fits a signed 32-bit count.
  return UINT(double(scaled) * 1000.0);
}

// ---- the HUD ----

BOOL CMerrivaneController::BuildHud(CElement* root) {
  if (!pScene || !root) return FALSE;
  SIZE tile = {0, 0};
  pScene->GetDibSize(pScene->GetIndexedResourceID(kTileGroup, 1), tile);
  // Must precede the reads of tileWidth and tileHeight on the next line.
  SetTileMetrics(int(tile.cx), int(tile.cy));
  const int tw = gWorld.tileWidth, th = gWorld.tileHeight;
  const POINT frame = FrameSize();
  const GIVEUPFLAGDEF flag = {kGiveUpImage, 0, kDigitGroup, kDigits, int(kCountMs), kHudLevel, CMD_GAME_MENU, tw};
  const BOOL hud = giveUp.Build(root, flag, int(frame.x), int(frame.y));
  levelTimer = MakeElement(new CETimer(root, CMD_LEVEL_TIMEOUT, 0, 0, 0));
  // The exit signal on the bar's line, 2 tiles less one from the right edge.
  const int x0 = 2 * tw - int(frame.x) / 2, y0 = th / 2 - int(frame.y) / 2;
  // Coordinates count from the middle of the frame: with a 640-pixel frame and 32-pixel tiles, x0
  // is -256 and the signal's x is 224.
  exitSignal = MakeElement(new CESprite(root, kNoImage, -(x0 + tw), y0, kHudLevel, 0, 0));
  return hud && levelTimer && exitSignal;
}

void CMerrivaneController::ShowExitSignal() {
  if (exitSignal) exitSignal->CAnimObj::Start(exitScript.Script(), exitScript.Count());
}

// ---- a level ----

void CMerrivaneController::StartLevel() {
  CMerrivaneLevel* board = gWorld.board;
  // Back to the origin first: the figures are placed in world coordinates
  // through the view's offset, which the new world rectangle then zeroes
  // without scrolling.
  if (board) board->ScrollToOrigin();
  if (gWorld.inputControl) gWorld.inputControl->Reset();
  // Stops the old clock so that its timeout cannot strike while the next level is being set up.
  if (levelTimer) levelTimer->Kill();
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->CElement::Show(FALSE);
  if (exitSignal) {
    StopAnimation(exitSignal);
    exitSignal->Show(FALSE);
  }
  std::srand(GetTickCount());
  // Cleared before the early returns below, so that each of them leaves RunLevel with nothing to
  // do.
  loaded = FALSE;

  CMerrivanePlayer* player = gWorld.player;
  const int map = ChooseLevelMap(player ? player->GetPropertyValue(player->PLAYERPROP_LEVEL) : 1);
  if (!board || !pScene || map < 0) return;
  board->SetBrickStyle(BrickStyleOf(map));
  timeLimit = 0;
  if (!board->LoadLevel(pScene->GetIndexedResourceID(kLevelGroup, WORD(map)),
                        pScene->GetIndexedResourceID(kSpotGroup, WORD(map)), kBoardCols, kBoardRows, kTileImages,
                        kTileGroup, kNoImage, &timeLimit)) {
    // A map that passed the pack's check and still cannot be loaded (out
    // of memory): the pack is reported as at the start, and the title ends.
    if (gWorld.scene) gWorld.scene->ReportBadLevel(kLevelGroup, UINT(map) + 1);
    return;
  }
  loaded = TRUE;

  const POINT frame = FrameSize();
  const int W = int(frame.x), H = int(frame.y);
  SCROLLBOX box = {};
  // The top edge leaves out the first tile row, where the exit signal sits. A 640 by 480 frame
  // with 32-pixel tiles gives -320, -207, 320, 240.
  box.box = RECT{-(W / 2), gWorld.tileHeight - H / 2 + 1, W / 2, H / 2};
  box.edge = POINT{gWorld.worldWidth / 8, H};
  box.steps = POINT{kScrollStepX, 0};
  board->SetScrollBox(&box);
  // The world rectangle is centred on the origin, like the frame.
  const int halfW = gWorld.cols * gWorld.tileWidth / 2, halfH = gWorld.rows * gWorld.tileHeight / 2;
  const RECT world = {-halfW, -halfH, halfW, halfH};
  board->SetWorldRect(&world);

  POINT runner = {0, 0};
  if (gWorld.runner) gWorld.runner->GetWorldPosition(&runner);
  // Scrolls only sideways: a runner already within the limits keeps the view at the origin,
  // another one moves it to its x.
  if (board->IsInsideLimits(runner.x, runner.y))
    board->ScrollTo(0, 0);
  else
    board->ScrollTo(runner.x, 0);
}

void CMerrivaneController::RunLevel() {
  CMerrivaneLevel* board = gWorld.board;
  // Without a loaded map (a pack refused, the window about to close) there
  // is nothing to run.
  if (!board || !loaded) return;
  if (!board->IsRunning()) board->StartLevel();
  scaledLimit = ScaleLimit(timeLimit, gWorld.enemySpeed);
  if (levelTimer) levelTimer->Set(scaledLimit, 1);
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) {
    timeDisplay->Stop();
    // Whole seconds, rounded down: 67500 ms shows as 67.
    timeDisplay->SetValue(int(scaledLimit / 1000), 0);
    timeDisplay->CountTo(0, 0);
  }
}

void CMerrivaneController::StopLevel() {
  if (levelTimer) {
    // Read before Kill, while the timer still runs; the bonus depends on this value.
    timeLeft = levelTimer->GetTimeRemaining();
    levelTimer->Kill();
  }
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->Stop();
  if (exitSignal) {
    StopAnimation(exitSignal);
    exitSignal->Show(FALSE);
  }
  for (CEnemy* e : gWorld.enemies) StopAnimation(e);
  for (CSpawnPoint* s : gWorld.spawnPoints) StopAnimation(s);
  // Stops the animation only. CHole::Stop is not called, so active and cell keep their values.
  for (CHole* h : gWorld.holes) StopAnimation(h);
  StopAnimation(gWorld.scoreBonus);
  StopAnimation(gWorld.speedBonus);
}

// Both values are in scaled milliseconds, so the enemy speed factor cancels out of the ratio.
int CMerrivaneController::GetTimeBonus() const { return TimeBonus(timeLeft, scaledLimit); }
