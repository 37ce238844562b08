/*
 * Runs a level from the player's side: the tool bar and its counters, the tick clock, the release
 * of workers, the end of the level and stylus input. CreateToolbar builds the pieces once; for
 * each level StartLevel loads and resets with the clock off, RunLevel starts the timers and
 * StopLevel halts them. While running, Tick steps the active workers and asks the door for new
 * ones, and WorkerDone counts those saved or lost until EndLevel reports the result to the level.
 * The running, loaded and ended flags keep these stages apart, and much of the state is shared
 * with the level, door and workers through gOlsmere.
 */
#include "olsmere_controller.h"

#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <telbor/button.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstdio>
#include <cstdlib>

#include "door.h"
#include "elevator.h"
#include "level_format.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_player.h"
#include "olsmere_scene.h"
#include "worker.h"

namespace {

using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;
using script_records::Visible;
using script_records::Wait;

constexpr UINT kNoImage = ~0u;
constexpr UINT kMarkerImage = 0;
constexpr UINT kGiveUpImage = 0;
constexpr UINT kIndicatorFirst = 0x008200BE;
constexpr UINT kIndicatorLast = 0x008200C0;
constexpr UINT kIndicatorWaitMs = 120;
constexpr UINT kIndicatorFrameMs = 250;
constexpr int kScrollStepX = 4;
constexpr int kSmallFont = 14;
constexpr int kLargeFont = 22;
// Compared with the counter's offset, 30% of the button height: a 50-pixel button gives 15 and the
// small font, a 54-pixel one gives 16 and the large font.
constexpr int kLargeFontFrom = 16;
constexpr int kWideTile = 40;
// Picked by level index modulo 5. Indexes 4 and 5 both give 2, so those neighbouring levels share
// a theme.
const int kThemes[5] = {2, 15, 16, 17, 2};

// Accepts null, so StopLevel can pass over empty slots in the worker and elevator arrays.
void StopAnimation(CESprite* s) {
  if (s) s->CAnimObj::Stop(FALSE);
}

// Stays 0 by 0 without a scene, so callers get a defined size.
SIZE ImageSize(UINT id) {
  SIZE s = {0, 0};
  if (pScene) pScene->GetDibSize(id, s);
  return s;
}

COlsmerePlayer* CurrentPlayer() { return gOlsmere.player; }

}  // namespace

// The script is built once and started again by ShowIndicator; the loop goes on until the
// animation is stopped.
COlsmereController::COlsmereController() {
  indicatorScript.Add(Loop(0));
  indicatorScript.Add(Visible(0));
  indicatorScript.Add(Wait(kIndicatorWaitMs));
  indicatorScript.Add(Frames(kIndicatorFirst, kIndicatorLast, kIndicatorFrameMs));
  indicatorScript.Add(EndLoop());
}

COlsmereController::~COlsmereController() = default;

void COlsmereController::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

// ---- the tool bar ----

BOOL COlsmereController::CreateToolbar(CElement* root) {
  if (!pScene || !root) return FALSE;
  // The tile size is settled before the layout, which chooses its spacing and the flag's size by
  // gOlsmere.tileWidth.
  const SIZE tile = ImageSize(pScene->GetIndexedResourceID(kTileGroup, 1));
  SetTileSize(int(tile.cx), int(tile.cy));
  const SIZE button = ImageSize(kButtonImage);
  const int bw = int(button.cx), bh = int(button.cy);
  // StartLevel needs this height to keep the scroll box above the tool bar.
  gOlsmere.toolbarHeight = bh;

  toolbar = MakeElement(new CElement(root, 0, 0));
  if (!toolbar) return FALSE;
  selectedSkill = SKILL_NONE;

  const int y = gOlsmere.windowHeight / 2 - bh / 2;
  const int f = int(float(bh) * 0.3f);
  const int wide = int(ImageSize(kButtonWideImage).cx);
  // Coordinates are centred on the window and x is a button's centre. Starting half a button
  // outside the left edge, the first step of bw puts button 0 flush with it: half width 400 and bw
  // 40 give -420, then -380.
  int x = -gOlsmere.halfWindowWidth - bw / 2;
  for (int i = 0; i < kButtons; i++) {
    // The steps into and out of index 6 span half a wide and half a normal button. With widths 80
    // and 40 that is 60 instead of 40.
    if ((i == 6 || i == 7) && gOlsmere.tileWidth >= kWideTile)
      x += wide / 2 + bw / 2;
    else
      x += bw;
    const UINT style = i == kFastForwardIndex ? BUTTONSTYLE_AUTOCHECK : BUTTONSTYLE_PUSH;
    // The command is kFirstButton plus the index, which OnToolbarCommand subtracts again to get
    // the skill.
    buttons[i] = MakeElement(new CEButton(toolbar, kToolbarButtonImages[i], x, y, kButtonLevel,
                                          int(kFirstButton) + i, EF_NOTIFYPARENT, style));
    if (!buttons[i]) return FALSE;
    buttonAt[i] = POINT{x, y};
    const WCHAR* text = i == 6 || i == 7 ? u"  " : u"0";
    counterTexts[i] = MakeElement(new CESpriteText(toolbar, x, y - f, kHudLevel, 0, 0, text, u"Arial",
                                                   f < kLargeFontFrom ? kSmallFont : kLargeFont, kCounterColour));
    if (!counterTexts[i]) return FALSE;
  }

  skillMarker = MakeElement(new CEDrawSprite(toolbar, kMarkerImages, buttonAt[0].x, buttonAt[0].y, kHudLevel, 0,
                                             EF_HIDDEN | EF_NOTIFYPARENT, kMarkerImage));
  if (!skillMarker) return FALSE;
  // Hidden until StartLevel shows it.
  toolbar->Show(FALSE);
  // Made with period 0; SetTicking gives it its real period when the level runs.
  tickTimer = MakeElement(new CETimer(root, CMD_TICK, 0, EF_NOTIFYPARENT, 0));
  if (!tickTimer) return FALSE;
  pickRadius = kPickRadius;

  const GIVEUPFLAGDEF flag = {kGiveUpImages, kGiveUpImage, kDigitGroup, kDigits, int(kCountMs), kHudLevel,
                               CMD_GAME_MENU, gOlsmere.tileWidth};
  if (!giveUp.Build(root, flag, gOlsmere.windowWidth, gOlsmere.windowHeight)) return FALSE;
  levelTimer = MakeElement(new CETimer(root, CMD_LEVEL_TIMEOUT, 0, 0, 0));
  if (!levelTimer) return FALSE;

  fastForwardIndicator = MakeElement(new CESprite(root, kIndicatorImages, buttonAt[kFastForwardIndex].x,
                                                  buttonAt[kFastForwardIndex].y, kHudLevel, 0,
                                                  EF_HIDDEN | EF_NOTIFYPARENT));
  return fastForwardIndicator != nullptr;
}

POINT COlsmereController::GetButtonPosition(int i) const {
  return i >= 0 && i < kButtons ? buttonAt[i] : POINT{0, 0};
}

void COlsmereController::ShowCount(int index) {
  if (index < 0 || index >= kButtons || !counterTexts[index]) return;
  WCHAR text[16] = {};
  char narrow[16] = {};
  std::snprintf(narrow, sizeof(narrow), "%d", counts[index]);
  // Digits and the minus sign have the same codes in both character types, so a cast is enough.
  // Stopping at 15 keeps the closing zero of text.
  for (int i = 0; narrow[i] && i < 15; i++) text[i] = WCHAR(narrow[i]);
  counterTexts[index]->SetString(text, 0);
  counterTexts[index]->Update();
}

void COlsmereController::SetCount(int index, int value) {
  if (index < 0 || index >= kButtons) return;
  // A value outside 0 to kMaxCount - 1 leaves the old count, which is then shown again.
  if (value >= 0 && value < kMaxCount) counts[index] = value;
  ShowCount(index);
}

void COlsmereController::IncCount(int index) {
  if (index < 0 || index >= kButtons) return;
  // Just the shown number stops here. The saved member keeps counting, so the end of the level
  // does not depend on this limit.
  if (counts[index] < kMaxSavedShown) counts[index]++;
  ShowCount(index);
}

int COlsmereController::GetCount(int index) const { return index >= 0 && index < kButtons ? counts[index] : 0; }

void COlsmereController::UseSkill(int index) {
  if (index < 0 || index >= kButtons) return;
  // Never goes below 0.
  if (counts[index] > 0) counts[index]--;
  ShowCount(index);
  // ReleaseNext also counts down through this method, with kWaiting; a release is not a used skill
  // and makes no sound.
  if (index != kWaiting && gOlsmere.scene) gOlsmere.scene->PlaySound(kSoundSkillUsed, FALSE, 0, 100, FALSE, FALSE, nullptr);
}

void COlsmereController::MoveMarker() {
  if (!skillMarker) return;
  // SKILL_NONE and other indexes without a button hide the marker, so buttonAt is read within its
  // bounds.
  if (selectedSkill < 0 || selectedSkill >= kButtons) {
    skillMarker->Show(FALSE);
    return;
  }
  const POINT at = buttonAt[selectedSkill];
  skillMarker->CDrawObj::SetPosition(at.x, at.y, 0);
  skillMarker->Animate(pScene ? pScene->GetIndexedResourceID(kMarkerImages, WORD(kMarkerImage)) : kNoImage, nullptr);
  skillMarker->Show(TRUE);
}

void COlsmereController::ShowIndicator(BOOL on) {
  if (!fastForwardIndicator) return;
  if (on) {
    fastForwardIndicator->Show(TRUE);
    fastForwardIndicator->CAnimObj::Start(indicatorScript.Script(), indicatorScript.Count());
  } else {
    StopAnimation(fastForwardIndicator);
    fastForwardIndicator->Show(FALSE);
  }
}

// Commands that belong to no tool return before the marker is touched. Fast forward leaves the
// selected skill as it is.
UINT COlsmereController::OnToolbarCommand(UINT command) {
  if (command >= kFirstButton && command < kFirstButton + kSkillCount) {
    selectedSkill = int(command - kFirstButton);
  } else if (command == kNoSkillButton) {
    selectedSkill = SKILL_NONE;
  } else if (command == kFastForwardButton) {
    fastForward = !fastForward;
    // The clock changes only while the level runs; out of play the switch
    // is kept for the next RunLevel.
    if (running && tickTimer) tickTimer->Set(UINT(fastForward ? kFastForwardMs : tickPeriod), TIMER_ENDLESS);
    CEButton* check = buttons[kFastForwardIndex];
    // The button switches its own check mark, so the indicator follows what the button shows and
    // falls back on the flag without a button.
    ShowIndicator(check ? check->IsChecked() : fastForward);
  } else {
    return 0;
  }
  MoveMarker();
  return 0;
}

// ---- the clock ----

UINT COlsmereController::LimitMs(int period, int seconds) {
  // Each product is rounded to single precision before the next one.
  volatile float ms = float(period) * 0.02f;
  // The limit grows with the tick period, so a level lasts about the same number of ticks at each
  // difficulty. For 300 seconds, period 60 gives about 360000 ms, 50 gives 300000 and 40 gives
  // 240000: 6000 ticks each.
  ms = ms * float(seconds);
  ms = ms * 1000.f;
  const float out = ms;
  // Converting a negative float to an unsigned integer is undefined in C++, so zero and below give
  // 0.
  return out > 0.f ? UINT(out) : 0u;
}

void COlsmereController::SetTicking(BOOL on) {
  if (!tickTimer) return;
  if (!on) {
    tickTimer->Set(0, 0);
    return;
  }
  COlsmerePlayer* player = CurrentPlayer();
  // Without a player difficulty 1 is used, a 50 ms tick. A value outside 0 to 2 leaves tickPeriod
  // as it was.
  const int difficulty = player ? player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY) : 1;
  static constexpr int kPeriods[3] = {60, 50, 40};
  if (difficulty >= 0 && difficulty <= 2) tickPeriod = kPeriods[difficulty];
  // Fast forward changes the timer but not tickPeriod, so the time limit worked out from
  // tickPeriod stays the same.
  tickTimer->Set(UINT(fastForward ? kFastForwardMs : tickPeriod), TIMER_ENDLESS);
}

// ---- a level ----

void COlsmereController::StartLevel() {
  COlsmereLevel* level = gOlsmere.level;
  tickPeriod = kStartPeriod;
  tickCount = saved = lost = 0;
  running = FALSE;
  ended = FALSE;
  fastForward = FALSE;
  if (buttons[kFastForwardIndex]) buttons[kFastForwardIndex]->SetCheck(FALSE);
  ShowIndicator(FALSE);
  // Both timers are stopped before loading, so no tick or timeout of the last level falls into the
  // new one.
  if (tickTimer) tickTimer->Set(0, 0);
  if (levelTimer) levelTimer->Kill();
  // Until the level runs the display shows nothing: not the time the last
  // level or game left on it. Its first value shows it again.
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) {
    timeDisplay->Stop();
    timeDisplay->CElement::Show(FALSE);
  }
  if (toolbar) toolbar->Show(TRUE);
  selectedSkill = SKILL_NONE;
  if (skillMarker) skillMarker->Show(FALSE);
  gOlsmere.dragging = 0;
  if (gOlsmere.inputControl) gOlsmere.inputControl->Reset();
  std::srand(::GetTickCount());
  // Stays FALSE on the early returns below, and RunLevel then refuses to start.
  loaded = FALSE;

  COlsmerePlayer* player = CurrentPlayer();
  // Level 1 stands in when there is no player. A negative index means the pack has no such level,
  // and nothing is loaded.
  const int index =
      LevelPackIndex(player ? player->GetPropertyValue(player->PLAYERPROP_LEVEL) : 1, UINT(gOlsmere.levelCount));
  if (!level || !pScene || index < 0) return;
  // The offset back to 0 unscrolled: the load places every scrolled piece
  // at its world point.
  level->ClearScrollOffset();
  level->SetTheme(kThemes[index % 5]);

  olsmere_level::OLSMERELEVEL header = {};
  if (!level->Load(pScene->GetIndexedResourceID(kLevelGroup, WORD(index)),
                   pScene->GetIndexedResourceID(kMaskGroup, WORD(index)), kOlsmereCols, kOlsmereRows, kTileImages,
                   kTileGroup, kNoImage, &header)) {
    // A level that passed the pack's check and still cannot be loaded (out
    // of memory): the pack is reported as at the start, and the title ends.
    if (gOlsmere.scene) gOlsmere.scene->ReportBadLevel(kLevelGroup, UINT(index) + 1);
    return;
  }
  loaded = TRUE;

  for (int i = 0; i < kSkillCount; i++) SetCount(i, int(header.skills[i]));
  levelSeconds = int(header.time);
  // The first worker comes after half an interval: 60 gives tick 30.
  nextReleaseTick = int(header.releaseInterval) / 2;
  gOlsmere.releaseInterval = int(header.releaseInterval);
  // toRelease goes down with releases and up again with losses; workers stays fixed as the number
  // to be saved.
  toRelease = workers = int(header.workers);
  SetCount(kWaiting, int(header.workers));
  SetCount(kSaved, 0);

  const int W = gOlsmere.windowWidth, H = gOlsmere.windowHeight;
  SCROLLBOX box = {};
  // The visible field in centred coordinates, one tile below the top and above the tool bar. A
  // window of 800 by 600 with 40-pixel tiles and a 50-pixel bar gives -400, -259, 400, 249.
  box.box = RECT{-(W / 2), gOlsmere.tileHeight - H / 2 + 1, W / 2, H / 2 - gOlsmere.toolbarHeight - 1};
  box.edge = POINT{gOlsmere.worldWidth / 8, H};
  box.steps = POINT{kScrollStepX, 0};
  level->SetScrollBox(&box);
  const RECT world = {-gOlsmere.worldWidth / 2, -gOlsmere.worldHeight / 2, gOlsmere.worldWidth / 2,
                      gOlsmere.worldHeight / 2};
  level->SetWorldRect(&world);

  const POINT door = level->GetDoorPos();
  // The view starts at the middle of the world if the door can be seen from there, otherwise at
  // the door.
  if (level->IsInsideLimits(door.x, door.y))
    level->ScrollTo(0, 0);
  else
    level->ScrollTo(door.x, door.y);
}

void COlsmereController::RunLevel() {
  COlsmereLevel* level = gOlsmere.level;
  if (!level || !loaded) return;
  if (!level->IsStarted()) level->SetStarted(TRUE);
  running = TRUE;
  // Before LimitMs, because SetTicking sets tickPeriod from the difficulty and the limit is worked
  // out from it.
  SetTicking(TRUE);
  const UINT ms = LimitMs(tickPeriod, levelSeconds);
  if (levelTimer) levelTimer->Set(ms, 1);
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) {
    timeDisplay->Stop();
    // Whole seconds, rounded down: 360500 ms shows 360. The display counts down by itself; the
    // level timer is what ends the level.
    timeDisplay->SetValue(int(ms / 1000), 0);
    timeDisplay->CountTo(0, 0);
  }
}

void COlsmereController::StopLevel() {
  // Cleared first, so a Tick that led here through a worker's step leaves its loop.
  running = FALSE;
  SetTicking(FALSE);
  if (levelTimer) levelTimer->Kill();
  if (CNumberDisplay* timeDisplay = giveUp.GetClock()) timeDisplay->Stop();
  for (CElevator* e : gOlsmere.elevators) StopAnimation(e);
  for (CWorker* w : gOlsmere.workers) StopAnimation(w);
}

void COlsmereController::Tick() {
  for (CWorker* w : gOlsmere.workers) {
    // A step that ended the level (the last worker saved) stopped the
    // clock: no further worker steps and nobody is released after it.
    if (!running) return;
    if (w && w->IsActive()) w->WalkStep();
  }
  if (!running) return;
  tickCount++;
  if (tickCount < nextReleaseTick) return;
  // If the door refuses, toRelease keeps its value and the next try comes after a new interval.
  if (toRelease > 0 && ReleaseNext()) toRelease--;
  const int interval = gOlsmere.releaseInterval;
  // Half the interval plus a random part: at tick 30 with interval 60, the next release is at 30 +
  // 30 + a number drawn from 1 to 60. It is set even with nobody to release, as a lost worker may
  // raise toRelease later.
  nextReleaseTick = tickCount + interval / 2 + Random(1, interval);
}

BOOL COlsmereController::ReleaseNext() {
  CDoor* door = gOlsmere.door;
  if (!door) return FALSE;
  for (int i = 0; i < kMaxWorkers; i++) {
    // At the door's disposal: not in the level at all. A worker out of play
    // (riding an elevator, held by an object) is still in it.
    CWorker* w = gOlsmere.workers[i];
    if (!w || w->IsSpawned()) continue;
    const SCRIPTREF release = CDoor::ReleaseScript();
    // The door is given the worker's index and the release script. On a refusal the waiting count
    // is left alone.
    if (!door->SetRequest(i, release.script, release.count)) return FALSE;
    UseSkill(kWaiting);
    return TRUE;
  }
  return FALSE;
}

void COlsmereController::EndLevel(BOOL won) {
  COlsmereLevel* level = gOlsmere.level;
  // The first result counts: a timeout after the last worker is saved, or the reverse, is ignored.
  if (ended || !level || !level->IsStarted()) return;
  // Set before LevelDone, so a call that comes back here from it returns at once.
  ended = TRUE;
  level->LevelDone(won);
}

void COlsmereController::LevelLost() { EndLevel(FALSE); }

void COlsmereController::WorkerDone(BOOL isSaved) {
  if (isSaved) {
    saved++;
    IncCount(kSaved);
    COlsmerePlayer* player = CurrentPlayer();
    // Integer division drops the remainder: a total of 1000 among 3 workers would give 333 each,
    // 999 in all.
    if (player && workers > 0) player->AddPropertyValue(player->PLAYERPROP_SCORE, kPointsAllSaved / workers);
    if (gOlsmere.scene) gOlsmere.scene->PlaySound(kSoundSaved, FALSE, 0, 100, FALSE, FALSE, nullptr);
    if (saved == workers) EndLevel(TRUE);
  } else {
    // A lost worker goes back to the waiting ones and can be released again, so a loss costs bonus
    // and time but does not end the level.
    toRelease++;
    lost++;
    IncCount(kWaiting);
  }
}

int COlsmereController::GetBonus() const {
  // No loss gives 1000, three give 700, and from nine on it stays at 100.
  const int bonus = 1000 - 100 * lost;
  return bonus > 100 ? bonus : 100;
}

// ---- the stylus ----

void COlsmereController::HandleInput(UINT command, int x, int y) {
  COlsmereLevel* level = gOlsmere.level;
  switch (command) {
    case INPUT_A: {
      POINT at = {0, 0};
      CMouseHandler::GetPos(at);
      gOlsmere.dragX = int(at.x);
      gOlsmere.dragY = int(at.y);
      gOlsmere.dragging = 1;
      // The drag is set up first because PickWorker cancels it when it finds a worker; a press on
      // empty ground goes on to scroll.
      if (selectedSkill != SKILL_NONE) PickWorker(gOlsmere.dragX, gOlsmere.dragY);
      break;
    }
    case INPUT_POSITION: {
      CMouseHandler* mouse = pScene ? pScene->GetMouseHandler() : nullptr;
      // A drag ends as soon as an element has captured the mouse, so moving on a button does not
      // scroll the level.
      if (gOlsmere.dragging && !(mouse && mouse->GetCapture())) {
        if (x != gOlsmere.dragX || y != gOlsmere.dragY) {
          if (level) {
            POINT pos = {0, 0};
            level->GetScrollPos(&pos);
            // The level moves twice the stylus distance and against it: 10 pixels to the left
            // scroll 20 to the right.
            level->ScrollTo(int(pos.x) + 2 * (gOlsmere.dragX - x), int(pos.y) + 2 * (gOlsmere.dragY - y));
          }
          // The last point becomes the new start, so the next move adds just its own distance.
          gOlsmere.dragX = x;
          gOlsmere.dragY = y;
        }
      } else {
        gOlsmere.dragging = 0;
      }
      break;
    }
    case INPUT_RELEASED | INPUT_A:
      gOlsmere.dragging = 0;
      break;
    default:
      break;
  }
}

void COlsmereController::PickWorker(int x, int y) {
  COlsmereLevel* level = gOlsmere.level;
  // A point outside the level's visible height picks nobody.
  if (!level || !level->IsInViewY(y)) return;
  const RECT box = {x - pickRadius, y - pickRadius, x + pickRadius, y + pickRadius};
  CWorker* best = nullptr;
  for (CWorker* w : gOlsmere.workers) {
    if (!w || !w->IsActive()) continue;
    const RECT* b = w->GetBounds();
    // Boxes that merely touch at an edge do not overlap.
    if (!b || b->left >= box.right || box.left >= b->right || b->top >= box.bottom || box.top >= b->bottom) continue;
    // The worker on the highest drawing level wins; on a tie the earlier one in the array is kept.
    if (!best || w->GetLevel() > best->GetLevel()) best = w;
  }
  if (!best) return;
  gOlsmere.dragging = 0;
  best->OnClick();
}
