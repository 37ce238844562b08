// The game's scripts as they run, held against the table of what each one
// shows: the pictures and their times, the sounds, and the moments its
// events act, seen on the running workers and objects from the tap or the
// step that starts them. Beside them the overlays a skill begins with, the
// fast-forward indicator's blink and the pick box around a tapped point.
#include <vt/headless.h>

#include <telbor/button.h>

#include "door.h"
#include "elevator.h"
#include "level_object.h"
#include "olsmere_controller.h"
#include "script_timeline.h"
#include "worker_fixture.h"

namespace olsmere_worker_test {
namespace {

namespace tl = script_timeline;
// The tables below are written in the timeline's records.
using namespace script_timeline;

// The worker's tile row on the usual ground.
constexpr int kRow = 13;

class TimelineTest : public WorkerTest {
 protected:
  tl::Watch NewWatch() {
    // The game file's sounds but the music.
    auto sounds = [this] {
      std::vector<UINT> out;
      for (UINT id : TakeSounds())
        if ((id & 0xFFFF0000u) == 0x01850000u && id != kMusic) out.push_back(id);
      return out;
    };
    return tl::OnTheClock(sounds);
  }
  static CDrawDib* Part(CESprite* s) { return static_cast<CDrawDib*>(s); }
  // A mark whenever the worker's mask cell changes (a skill's step).
  static void StepMarks(tl::Watch& watch, CWorker* w) {
    watch.Marks("step", [w, last = POINT{-1, -1}]() mutable {
      const POINT now{w->GetMaskX(), w->GetMaskY()};
      const bool moved = last.x >= 0 && (now.x != last.x || now.y != last.y);
      last = now;
      return moved;
    });
  }
  static void GoneMark(tl::Watch& watch, CWorker* w) {
    watch.Marks("gone", [w] { return !w->IsSpawned(); });
  }
  // An elevator at home in column 10 of the ground's row, its stop six rows
  // up; played, it is placed.
  CElevator* PlayOneLift() {
    WorkerLevel level;
    level.Set(10, kRow, 'U').Set(10, 7, 'S');
    Play(level);
    return gOlsmere.elevators[0];
  }
  // Earth and brick along the ground: every cell there may be dug.
  static WorkerLevel Diggable() {
    WorkerLevel level;
    for (int c = 0; c < 20; c++) level.Set(c, kRow, '|').Set(c, kRow + 1, '=');
    return level;
  }
};

// ---- the worker's skills, from the tap ----

struct SkillCase {
  const char* name;
  int skill;
  std::vector<Rec> script;  // the skill's script
  int passes;               // passes of an endless one watched, 0 for one that ends
  int ms;                   // how long it is watched
};

const SkillCase kSkillCases[] = {
    {"Build",
     SKILL_BUILD,
     {Frames(0x00800075, 0x0080007B, 83), Sound(0x01850001), Mark("step")},
     3,
     3 * 7 * 83 + 40},
    {"DigDown",
     SKILL_DIG_DOWN,
     {Frames(0x0080007C, 0x0080007D, 166), Sound(0x01850002), Frames(0x0080007E, 0x00800081, 166), Mark("step")},
     2,
     2 * 6 * 166 + 40},
    {"DigAcross",
     SKILL_DIG_ACROSS,
     {Frames(0x00800082, 0x00800084, 166), Sound(0x01850002), Frames(0x00800085, 0x00800087, 166), Mark("step")},
     2,
     2 * 6 * 166 + 40},
    {"Block", SKILL_BLOCK, {Frames(0x00800090, 0x00800092, 166)}, 0, 1500},
    {"Dismiss",
     SKILL_DISMISS,
     {Sound(0x01850003), Frames(0x00800088, 0x0080008C, 166), Image(0x0080008C, 1000),
      Frames(0x0080008C, 0x0080008F, 83), Mark("gone"), Hide()},
     0,
     3000},
};

class SkillTimeline : public TimelineTest, public ::testing::WithParamInterface<SkillCase> {};

INSTANTIATE_TEST_SUITE_P(Skills, SkillTimeline, ::testing::ValuesIn(kSkillCases),
                         [](const ::testing::TestParamInfo<SkillCase>& i) { return std::string(i.param.name); });

// From the tap: the skill's cost (and a build's first sound), then its
// script, pass after pass, each pass's end a step of the skill.
TEST_P(SkillTimeline, TheTapStartsTheSkillsScriptWithItsPicturesTimesSoundsAndSteps) {
  const SkillCase& c = GetParam();
  Play(Diggable());
  CWorker* w = PutFacing(0, 60, kFloorRow, CWorker::kRight);
  tl::Watch watch = NewWatch();
  watch.Sprite("worker", Part(w));
  watch.Act([&] { Give(w, c.skill); });
  ASSERT_EQ(w->GetSkill(), c.skill);
  StepMarks(watch, w);
  GoneMark(watch, w);
  watch.Run(c.ms);
  std::vector<Rec> tap = {Sound(0x01850006)};
  if (c.skill == SKILL_BUILD) tap.push_back(Sound(0x01850001));
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("worker", tap, 1),
                tl::Expected("worker", c.script, c.passes ? c.passes + 1 : 1, c.ms, kFirstPass)});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
}

// A fall of forty rows: the landing starts the fall-death script.
TEST_F(TimelineTest, AHardLandingPlaysTheFallDeathScript) {
  WorkerLevel level;
  level.mask.Fill(0, 100, 149, 101);  // a shelf forty rows above the ground
  Play(level);
  CWorker* w = PutFacing(0, 140, 99, CWorker::kRight);
  ASSERT_TRUE(StepUntil(w, [&] { return w->IsBusy(); }, 200));
  ASSERT_TRUE(w->IsOutOfPlay());
  tl::Watch watch = NewWatch();
  watch.Sprite("worker", Part(w));
  GoneMark(watch, w);
  watch.Run(3000);
  const std::vector<Rec> fallDeath = {Sound(0x01850009), Frames(0x00800063, 0x00800066, 166),
                                      Image(0x00800066, 666), Mark("gone"), Hide()};
  EXPECT_TRUE(tl::SameRun(tl::Expected("worker", fallDeath, 1, -1, kFirstPass), watch.Got()));
}

// ---- the level objects, from the step that engages them ----

struct ObjectCase {
  const char* name;
  char code;  // the object's tile, on the row above the ground (C: two rows)
  CLevelObject* (*slots)[kMaxObjectsPerKind];  // the kind's objects
  bool caught;  // the engaging worker is held (else it walks on)
  std::vector<UINT> placed;   // the object's pictures before
  std::vector<Rec> object;    // the object's engage script
  std::vector<Rec> worker;    // what the worker shows from the engagement
  int ms;
};

const ObjectCase kObjectCases[] = {
    {"G",
     'G',
     &gOlsmere.objectsG,
     true,
     {0x00820011},
     {Sound(0x0185000B), Speed(83), Frames(0x00820011, 0x00820013, 41), Mark("gone"),
      Frames(0x00820014, 0x00820017, 83),
      Image(0x00820011, 83), Mark("free")},
     // The held script, ended by G's done event after three pictures of 41 ms.
     {Image(0x00800099, 83), Image(0x0080009A, 83), Image(0x0080009B, 83 + 3 * 41 - 2 * 83), Hide()},
     1500},
    {"A",
     'A',
     &gOlsmere.objectsA,
     true,
     {0x00820019},
     {Speed(83), Frames(0x0082001B, 0x0082001D, 83), Image(0x0082001D, 83), Mark("A unmirrored"), Image(0x00820019, 83),
      Mark("free")},
     {Wait(4 * 83), Sound(0x0185000D), Frames(0x00800067, 0x0080006C, 83), Mark("gone"), Hide()},
     2000},
    {"B",
     'B',
     &gOlsmere.objectsB,
     true,
     {0x0082001F, 0x00820020},
     {Sound(0x0185000E), Speed(83), List({0x0082001F, 0x00820021}, 83), List({0x0082001F, 0x00820022}, 83),
      List({0x0082001F, 0x00820023}, 83), List({0x0082001F, 0x00820024}, 83), List({0x0082001F, 0x00820025}, 83),
      List({0x0082001F, 0x00820026}, 83), List({0x0082001F, 0x00820027}, 83), List({0x0082001F, 0x00820028}, 83),
      List({0x0082001F, 0x00820029}, 83), List({0x0082001F, 0x0082002A}, 83), List({0x0082001F, 0x0082002B}, 83),
      Image(0x0082001F, 83), Wait(200), Mark("B lets go")},
     {Wait(400), Sound(0x01850009), Frames(0x00800060, 0x00800062, 166), Image(0x00800062, 1000), Mark("gone"),
      Hide()},
     2500},
    {"C",
     'C',
     &gOlsmere.objectsC,
     false,
     {0x0082002D, 0x0082002E},
     {List({0x0082002D, 0x0082002E}, 83), List({0x0082002D, 0x0082002F}, 83), List({0x0082002D, 0x00820030}, 83),
      List({0x0082002D, 0x00820030, 0x00820031}, 83), List({0x0082002D, 0x00820030, 0x00820032}, 83),
      List({0x0082002D, 0x00820030, 0x00820033}, 83), List({0x0082002D, 0x00820030, 0x00820034}, 83),
      List({0x0082002D, 0x00820030, 0x00820035}, 83), List({0x0082002D, 0x00820030, 0x00820036}, 83),
      List({0x0082002D, 0x00820030, 0x00820037}, 83), List({0x0082002D, 0x00820030}, 333),
      List({0x0082002D, 0x0082002F}, 83), List({0x0082002D, 0x0082002E}, 666), Mark("free")},
     // Still in C's rectangle at its done event: held, the C death script.
     {Wait(6 * 83), Sound(0x0185000F), Frames(0x0080006D, 0x0080006E, 166), Image(0x0080006E, 1000), Mark("gone"),
      Hide()},
     3000},
    {"E", 'E', &gOlsmere.objectsE, false, {}, {Sound(0x01850010), Hide(), Mark("free")}, {}, 500},
};

class ObjectTimeline : public TimelineTest, public ::testing::WithParamInterface<ObjectCase> {};

INSTANTIATE_TEST_SUITE_P(Objects, ObjectTimeline, ::testing::ValuesIn(kObjectCases),
                         [](const ::testing::TestParamInfo<ObjectCase>& i) { return std::string(i.param.name); });

// A worker walking right into the object's zone: the object's script and
// what the worker shows, from that step on.
TEST_P(ObjectTimeline, AWorkerWalkingInStartsTheObjectsScriptAndItsDeathScript) {
  const ObjectCase& c = GetParam();
  WorkerLevel level;
  level.Set(10, c.code == 'C' ? kRow - 1 : kRow, c.code);
  Play(level);
  CLevelObject* o = (*c.slots)[0];
  ASSERT_NE(o, nullptr);
  if (!c.placed.empty()) {
    UINT ids[8] = {};
    const UINT n = Part(o)->GetIds(ids);
    EXPECT_EQ(std::vector<UINT>(ids, ids + n), c.placed) << "the placed pictures";
  }
  const int score = Score();
  CWorker* w = PutFacing(0, 80, kFloorRow, CWorker::kRight);
  ASSERT_TRUE(StepUntil(w, [&] { return o->IsEngaged() || !o->IsActive(); }, 60));
  EXPECT_EQ(bool(w->IsOutOfPlay()), c.caught);
  tl::Watch watch = NewWatch();
  watch.Sprite("worker", Part(w));
  watch.Sprite(std::string(1, c.code), Part(o));
  GoneMark(watch, w);
  watch.Marks("free", [o] { return o->IsFree() != FALSE; });
  watch.Marks("B lets go", [o] { return o->IsEngaged() && o->GetWorker() == nullptr; });
  watch.Run(c.ms);
  const std::vector<tl::Seen> expected = tl::Join(
      {tl::Expected(std::string(1, c.code), c.object, 1, -1, kFirstPass, c.placed),
       tl::Expected("worker", c.worker, 1, -1, kFirstPass)});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
  EXPECT_EQ(Score(), score + (c.code == 'E' ? 500 : 0));
}

// ---- the overlays a skill draws with ----

struct OverlayCase {
  const char* name;
  int skill;
  int facing;
  // After the tap and after each of the first steps: the frame of the
  // overlay set the worker's overlay shows (-1 not shown yet), and whether
  // it is mirrored (-1 either: a dig down's is mirrored at random).
  std::vector<std::pair<int, int>> frames;
};

const OverlayCase kOverlayCases[] = {
    {"BuildRight", SKILL_BUILD, CWorker::kRight, {{10, 1}, {11, 1}, {12, 1}}},
    {"BuildLeft", SKILL_BUILD, CWorker::kLeft, {{10, 0}, {11, 0}, {12, 0}}},
    {"DigDownRight", SKILL_DIG_DOWN, CWorker::kRight, {{-1, -1}, {0, -1}, {0, -1}, {1, -1}}},
    {"DigDownLeft", SKILL_DIG_DOWN, CWorker::kLeft, {{-1, -1}, {0, -1}, {0, -1}, {1, -1}}},
    {"DigAcrossRight", SKILL_DIG_ACROSS, CWorker::kRight, {{-1, 1}, {5, 1}, {5, 1}, {6, 1}}},
    {"DigAcrossLeft", SKILL_DIG_ACROSS, CWorker::kLeft, {{-1, 0}, {5, 0}, {5, 0}, {6, 0}}},
};

class OverlayTable : public TimelineTest, public ::testing::WithParamInterface<OverlayCase> {};

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayTable, ::testing::ValuesIn(kOverlayCases),
                         [](const ::testing::TestParamInfo<OverlayCase>& i) { return std::string(i.param.name); });

TEST_P(OverlayTable, TheSkillsOverlayStartsOnItsFrameAndFacesTheWorkersWay) {
  const OverlayCase& c = GetParam();
  WorkerLevel level = Diggable();
  if (c.skill == SKILL_DIG_ACROSS) level.mask.Fill(85, 120, 98, 139).Fill(102, 120, 115, 139);  // walls to dig into
  Play(level);
  CWorker* w = PutFacing(0, 100, kFloorRow, c.facing);
  Give(w, c.skill);
  ASSERT_EQ(w->GetSkill(), c.skill);
  const int hole = w->GetHole();
  ASSERT_GE(hole, 0);
  CEDrawSprite* overlay = Level()->GetOverlay(hole);
  for (size_t k = 0; k < c.frames.size(); k++) {
    SCOPED_TRACE(k == 0 ? std::string("after the tap") : "after step " + std::to_string(k));
    if (k > 0) {
      if (c.skill == SKILL_BUILD) w->BuildStep();
      else if (c.skill == SKILL_DIG_DOWN) w->DigDownStep();
      else w->DigAcrossStep();
      ASSERT_EQ(w->GetHole(), hole);
    }
    const int frame = c.frames[k].first, mirrored = c.frames[k].second;
    EXPECT_EQ(bool(overlay->CDrawObj::IsVisible()), frame >= 0);
    if (frame >= 0) {
      UINT ids[8] = {};
      ASSERT_EQ(overlay->GetIds(ids), 1u);
      EXPECT_EQ(ids[0], pScene->GetIndexedResourceID(0x008B00A0, WORD(frame)));
    }
    if (mirrored >= 0) {
      EXPECT_EQ((overlay->CDrawObj::GetFlip() & 1) != 0, mirrored == 1);
    }
  }
}

// ---- the door and the elevators ----

// A release: the door opens with the worker inside, lets it out at its
// release event and closes; from the controller's request on.
TEST_F(TimelineTest, TheDoorOpensReleasesAndClosesByItsScripts) {
  Play(WorkerLevel{});
  CDoor* door = gOlsmere.door;
  ASSERT_NE(door, nullptr);
  CWorker* first = gOlsmere.workers[0];
  tl::Watch watch = NewWatch();
  watch.Sprite("door", Part(door));
  watch.Marks("out", [first] { return first->IsSpawned() != FALSE; });
  watch.Act([&] { ASSERT_TRUE(Controller()->ReleaseNext()); });
  watch.Run(1200);
  const std::vector<Rec> release = {Sound(0x01850007),
                                    Speed(83),
                                    List({0x0082000F, 0x0082000D, 0x0087000E, 0x0082000A}, 83),
                                    List({0x0082000F, 0x0082000D, 0x0087000E, 0x0082000B}, 83),
                                    List({0x0082000F, 0x0082000D, 0x0087000E, 0x0082000C}, 83),
                                    List({0x0082000F, 0x0082000D, 0x0087000E}, 83),
                                    Mark("out"),
                                    Sound(0x0185000C),
                                    // The close script in its place.
                                    Speed(83),
                                    List({0x0082000F, 0x0082000D, 0x0082000C}, 83),
                                    List({0x0082000F, 0x0082000D, 0x0082000B}, 83),
                                    List({0x0082000F, 0x0082000D, 0x0082000A}, 83),
                                    List({0x0082000F, 0x0082000A}, 83)};
  EXPECT_TRUE(tl::SameRun(tl::Expected("door", release, 1, -1, kFirstPass, {0x0082000F, 0x0082000A}), watch.Got()));
}

// An elevator nobody boards, from its placement at the level's start: six
// seconds at home, closing, the ride to its stop, opening, two seconds
// there, closing, the ride home, opening, six seconds at home again.
TEST_F(TimelineTest, AnIdleElevatorShuttlesByItsScripts) {
  CElevator* e = PlayOneLift();
  ASSERT_NE(e, nullptr);
  const int home = kRow * olsmere_level::kCols + 10;
  tl::Watch watch = NewWatch();
  watch.Act([&] { Restart(LevelNumber()); });
  ASSERT_EQ(e->GetHomeCell(), home);
  watch.Sprite("lift", Part(e));
  watch.Moves("move", static_cast<CDrawObj*>(Part(e)));
  watch.Marks("calls", [this, home] { return (Level()->GetCellFlags(home) & CELL_ELEVATOR_CALL) != 0; });
  watch.Marks("no call", [this, home] { return (Level()->GetCellFlags(home) & CELL_ELEVATOR_CALL) == 0; });
  const int ms = 17000;
  watch.Run(ms);
  const std::vector<Rec> closeEmpty = {Speed(83), List({0x0082000D, 0x0082000C}, 83),
                                       List({0x0082000D, 0x0082000B}, 83), List({0x0082000D, 0x0082000A}, 83),
                                       Image(0x0082000A, 83)};
  // The move script: its speed, the closed cabin's range, four steps of
  // 83 ms on 20-pixel tiles.
  const std::vector<Rec> ride = {Speed(83), tl::Steps(4, 83, "move")};
  const std::vector<Rec> openEmpty = {Speed(83), List({0x0082000D, 0x0082000A}, 83),
                                      List({0x0082000D, 0x0082000B}, 83), List({0x0082000D, 0x0082000C}, 83),
                                      Image(0x0082000D, 83)};
  std::vector<Rec> run = {Speed(83), Image(0x0082000D, 83), Wait(6000), Mark("no call")};  // placed
  for (const std::vector<Rec>* part : {&closeEmpty, &ride, &openEmpty})
    run.insert(run.end(), part->begin(), part->end());
  run.push_back(Image(0x0082000D, 83));  // waiting away
  run.push_back(Wait(2000));
  for (const std::vector<Rec>* part : {&closeEmpty, &ride, &openEmpty})
    run.insert(run.end(), part->begin(), part->end());
  run.push_back(Mark("calls"));  // home again: waiting there
  run.push_back(Image(0x0082000D, 83));
  run.push_back(Wait(6000));
  run.push_back(Mark("no call"));
  for (const std::vector<Rec>* part : {&closeEmpty, &ride}) run.insert(run.end(), part->begin(), part->end());
  EXPECT_TRUE(tl::SameRun(tl::Expected("lift", run, 1, ms, kFirstPass), watch.Got()));
}

// One worker boards at home: the boarded wait, closing with the worker
// inside, the ride, opening with its sound, the worker let out, and the
// empty elevator off home at once.
TEST_F(TimelineTest, AnElevatorCarriesAWorkerByItsScripts) {
  CElevator* e = PlayOneLift();
  ASSERT_NE(e, nullptr);
  CWorker* w = PutFacing(0, 96, kFloorRow, CWorker::kRight);
  ASSERT_TRUE(StepUntil(w, [&] { return w->IsOutOfPlay(); }, 20));
  ASSERT_FALSE(w->CDrawObj::IsVisible()) << "aboard";
  tl::Watch watch = NewWatch();
  watch.Sprite("lift", Part(e));
  watch.Moves("move", static_cast<CDrawObj*>(Part(e)));
  watch.Marks("out", [w] { return w->IsActive() != FALSE; });
  const int ms = 6500;
  watch.Run(ms);
  const std::vector<Rec> run = {
      // boarded
      List({0x0082000D, 0x0087000E}, 83), Wait(4000),
      // closing, carrying
      Speed(83), List({0x0082000D, 0x0087000E, 0x0082000C}, 83), List({0x0082000D, 0x0087000E, 0x0082000B}, 83),
      List({0x0082000D, 0x0087000E, 0x0082000A}, 83), Image(0x0082000A, 83),
      // the ride
      Speed(83), tl::Steps(4, 83, "move"),
      // opening, carrying
      Sound(0x01850007), Speed(83), List({0x0082000D, 0x0087000E, 0x0082000A}, 83),
      List({0x0082000D, 0x0087000E, 0x0082000B}, 83), List({0x0082000D, 0x0087000E, 0x0082000C}, 83),
      List({0x0082000D, 0x0087000E}, 83),
      // the last worker let out: it leaves at once, closing empty
      List({0x0082000D, 0x0087000E}, 83), Mark("out"), Speed(83), List({0x0082000D, 0x0082000C}, 83),
      List({0x0082000D, 0x0082000B}, 83), List({0x0082000D, 0x0082000A}, 83), Image(0x0082000A, 83),
      Speed(83), tl::Steps(4, 83, "move"),
      // home, opening empty
      Speed(83), List({0x0082000D, 0x0082000A}, 83), List({0x0082000D, 0x0082000B}, 83),
      List({0x0082000D, 0x0082000C}, 83), Image(0x0082000D, 83)};
  EXPECT_TRUE(tl::SameRun(tl::Expected("lift", run, 1, ms, kFirstPass, {0x0082000D}), watch.Got()));
}

// ---- the tool bar ----

// Fast forward on: the indicator blinks, hidden 120 ms, then its three
// pictures at 250 ms, over and over.
TEST_F(TimelineTest, TheFastForwardIndicatorBlinksByItsScript) {
  Play(WorkerLevel{});
  CESprite* indicator = Controller()->GetFastForwardIndicator();
  ASSERT_NE(indicator, nullptr);
  // The check box's click: it checks itself and sends its command.
  CEButton* check = Controller()->GetButton(COlsmereController::kFastForwardIndex);
  ASSERT_NE(check, nullptr);
  check->SetCheck(TRUE);
  Scene()->OnCommand(COlsmereController::kFastForwardButton, 0);
  ASSERT_TRUE(Controller()->IsFastForward());
  // From the click: its script has not run a record yet.
  tl::Watch watch = NewWatch();
  watch.Sprite("indicator", Part(indicator));
  const int ms = 3 * (120 + 3 * 250) + 60;
  watch.Run(ms);
  const std::vector<Rec> blink = {Hide(), Wait(120), Frames(0x008200BE, 0x008200C0, 250)};
  EXPECT_TRUE(tl::SameRun(tl::Expected("indicator", blink, 4, ms, kFirstPass), watch.Got()));
}

// A tap picks a worker whose bounds meet the box two pixels around the
// tapped point: one pixel beyond an edge picks it, two do not.
TEST_F(TimelineTest, ATapPicksAWorkerWhoseBoundsMeetTheBoxTwoPixelsAroundIt) {
  Play(WorkerLevel{});
  const POINT there = MaskPointOf(100, kFloorRow);
  Level()->ScrollTo(there.x, there.y);
  Controller()->OnToolbarCommand(COlsmereController::kFirstButton + SKILL_FLOAT);
  // The tapped point d pixels out from one of the bounds' values (left,
  // right, top, bottom: the box {x - 2, y - 2, x + 2, y + 2} meets bounds
  // {l, t, r, b} while l - 2 < x < r + 2).
  struct Case {
    const char* where;
    int side;  // 0 left, 1 right, 2 top, 3 bottom
    int d;     // out from that value (-1: in)
    bool picked;
  };
  const Case cases[] = {
      {"in from the left", 0, -1, true},  {"left by one", 0, 1, true},    {"left by two", 0, 2, false},
      {"in from the right", 1, -1, true}, {"right by one", 1, 1, true},   {"right by two", 1, 2, false},
      {"in from the top", 2, -1, true},   {"above by one", 2, 1, true},   {"above by two", 2, 2, false},
      {"in from the bottom", 3, -1, true}, {"below by one", 3, 1, true}, {"below by two", 3, 2, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    CWorker* w = PutFacing(i++, 100, kFloorRow, CWorker::kRight);
    const RECT b = *w->GetBounds();
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    const POINT p = c.side == 0   ? POINT{b.left - c.d, midY}
                    : c.side == 1 ? POINT{b.right + c.d, midY}
                    : c.side == 2 ? POINT{midX, b.top - c.d}
                                  : POINT{midX, b.bottom + c.d};
    ASSERT_TRUE(Level()->IsInViewY(p.y));
    Controller()->PickWorker(p.x, p.y);
    EXPECT_EQ(bool(w->IsFloating()), c.picked);
    w->Reset();
  }
}

}  // namespace
}  // namespace olsmere_worker_test
