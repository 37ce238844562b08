// Every script of the running game read back record by record and held
// against one table: the figures' 23 animations (the runner's and an
// enemy's own arrays), the gates', the hide spots' of both kinds, the
// holes' dig script and the items' flight and wait. A record is written as
// what it does: "show a-b at t" (images a to b, t ms each; ids of the file
// in hex, places in a figure's group in decimal), "frames a-b"
// (images stepped with the moves), "wait t", "loop n" / "end", "sound id",
// "event code", "facing" / "unmirrored", "speed", the figure's own moves
// ("walk", "landing", "climb"), "invisible", "then standing" (a jump into
// the standing list).
#include <gamekit/game_def.h>
#include <gamekit/script_array.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collectible.h"
#include "enemy_fixture.h"
#include "hole.h"

namespace merrivane_scene_test {
namespace {

std::string Hex(UINT v) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// One record as text; the figure's own records (when a figure is given)
// named after their part.
std::string Describe(const QUEUEMSG& m, const CActor* figure) {
  const ACTORRECORDS* own = figure ? &figure->GetRecords() : nullptr;
  switch (m.opcode) {
    case QM_LOOP: return "loop " + std::to_string(m.loop.count);
    case QM_ENDLOOP: return "end";
    case QM_WAIT: return "wait " + std::to_string(m.wait.ms);
    case QM_FLIP:
      if (own && &m == &own->flip) return "facing";
      return m.flip.horizontal == FLIP_OFF && m.flip.vertical == FLIP_OFF ? "unmirrored" : "flip";
    case QM_CALLBACK: return "event " + std::to_string(m.callback.a);
    case QM_JUMP: {
      const CScriptArray* stand = figure ? figure->GetScript(ActorAnim::Stand) : nullptr;
      const bool standing = stand && m.subQueue.count == stand->GetCount() &&
                            m.subQueue.messages[0]->opcode == QM_FLIP && m.subQueue.messages[1]->opcode == QM_LOOP;
      return standing ? "then standing" : "jump";
    }
    case QM_MOVE:
      if (own && &m == &own->walk) return "walk";
      if (own && &m == &own->landing) return "landing";
      if (own && &m == &own->climb) return "climb";
      return "move";
    case QM_NOTIFY:
      return m.notify.a == GC_PLAY_SOUND_AT ? "sound " + Hex(m.notify.b) : "notify " + Hex(m.notify.a);
    case QM_VISIBLE: return m.visible.show ? "visible" : "invisible";
    case QM_SPEED:
      if (own && &m == &own->speed) return "speed";
      return "speed " + std::to_string(m.speed.speed) + "/" + std::to_string(m.speed.motion);
    case QM_DIB_FRAMES: {
      // Ids of the file in hex, places in the figure's group in decimal.
      const UINT first = m.dibFrames.firstId, last = (first & 0xFFFF0000u) | m.dibFrames.last;
      auto id = [](UINT v) { return v > 0xFFFF ? Hex(v) : std::to_string(v); };
      return "show " + id(first) + (last != first ? "-" + id(last) : "") + " at " + std::to_string(m.dibFrames.ms);
    }
    case QM_DIB_RANGE: return "frames " + std::to_string(m.dibRange.first) + "-" + std::to_string(m.dibRange.last);
    default: return "opcode " + std::to_string(m.opcode);
  }
}

std::vector<std::string> Describe(QUEUEMSG** script, UINT count, const CActor* figure = nullptr) {
  std::vector<std::string> out;
  for (UINT i = 0; i < count; i++) out.push_back(script && script[i] ? Describe(*script[i], figure) : "null");
  return out;
}

std::vector<std::string> Describe(const SCRIPTREF& s) { return Describe(s.script, s.count); }

using Lines = std::vector<std::string>;

// The figures' animations by index.
const Lines kAnimations[kActorAnimCount] = {
    /* 0 */ {"facing", "loop 4", "show 0-2 at 250", "show 2-0 at 250", "end", "show 1 at 83"},
    /* 1 */ {"show 19 at 83"},
    /* 2 */ {"speed", "facing", "walk", "event 8000"},
    /* 3 */ {"sound 185000D", "frames 27-29", "speed", "landing", "event 2000"},
    /* 4 */ {"frames 27-29", "speed", "landing", "event 2000"},
    /* 5 */ {"frames 3-10", "speed", "facing", "walk", "event 1000"},
    /* 6 */ {"frames 3-10", "speed", "facing", "walk", "event 7000"},
    /* 7 */ {"frames 11-14", "speed", "facing", "climb", "event 5000"},
    /* 8 */ {"frames 15-18", "speed", "facing", "climb", "event 5000"},
    /* 9 */ {"frames 27-29", "speed", "facing", "climb", "event 5000"},
    /* 10 */ {"frames 19-26", "speed", "facing", "walk", "event 6000"},
    /* 11 */ {"facing", "walk", "show 40-42 at 83", "event 3000", "then standing"},
    /* 12 */ {"show 0 at 83", "wait 250", "event 1000"},
    /* 13 */ {"wait 3000", "event 9000"},
    /* 14 */ {"frames 37-40", "speed", "facing", "climb", "frames 3-10", "walk", "event 10000"},
    /* 15 */ {"show 30 at 83", "show 30 at 83", "show 0 at 83", "wait 3000", "event 11000"},
    /* 16 */ {"show 30 at 83", "show 30 at 83", "show 0 at 83", "event 12000"},
    /* 17 */ {"show 31-32 at 41", "loop 0", "show 32 at 83", "end"},
    /* 18 */ {"show 32-31 at 41", "event 14000"},
    /* 19 */ {"show 43-49 at 166", "wait 1000", "event 15000"},
    /* 20 */ {"show 31-33 at 166", "event 16000"},
    /* 21 */ {"unmirrored", "show 37-39 at 166", "invisible"},
    /* 22 */ {"unmirrored", "show 33-36 at 166", "then standing"},
};

class MerrivaneScriptTable : public MerrivaneFigureTest {
 protected:
  void SetUp() override {
    MerrivaneFigureTest::SetUp();
    ASSERT_TRUE(Play(Rows({{13, "..E...S..Z.....R...."}, {12, ".........$.........."}})));
    ASSERT_TRUE(RunToEnemies(1));
  }
};

TEST_F(MerrivaneScriptTable, TheFiguresAnimations) {
  for (CActor* figure : {static_cast<CActor*>(Runner()), static_cast<CActor*>(Enemy(0))}) {
    for (UINT i = 0; i < kActorAnimCount; i++) {
      SCOPED_TRACE(testing::Message() << (figure == Runner() ? "runner" : "enemy") << " animation " << i);
      const CScriptArray* s = figure->GetScript(ActorAnim(i));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(Describe(s->GetScript(), s->GetCount(), figure), kAnimations[i]);
    }
  }
}

TEST_F(MerrivaneScriptTable, TheGatesHideSpotsHolesAndItems) {
  struct Row {
    const char* what;
    Lines got, want;
  };
  UINT digCount = 0;
  QUEUEMSG** dig = CHole::DigScript(&digCount);
  UINT stillCount = 0;
  QUEUEMSG** still = CCollectible::StillScript(&stillCount);
  const CScriptArray* flight = gWorld.items[0] ? gWorld.items[0]->GetScript() : nullptr;
  const CScriptArray* bonus = gWorld.scoreBonus ? gWorld.scoreBonus->GetScript() : nullptr;
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(bonus, nullptr);
  const Row rows[] = {
      {"gate idle", Describe(CSpawnPoint::IdleScript()), {"loop 0", "show 820023-820024 at 500", "end"}},
      {"gate release",
       Describe(CSpawnPoint::ReleaseScript()),
       {"sound 1850002", "show 820025-820027 at 166", "event 1000"}},
      {"gate respawn",
       Describe(CSpawnPoint::RespawnScript()),
       {"sound 1850001", "loop 4", "show 820023-820024 at 500", "end", "wait 500", "sound 1850002",
        "show 820025-820027 at 166", "event 1000"}},
      {"gate close", Describe(CSpawnPoint::CloseScript()), {"show 820027-820023 at 83"}},
      {"gate held (its cell taken)", Describe(CSpawnPoint::HoldScript()), {"wait 83", "event 1000"}},
      {"hide idle", Describe(CHideSpot::IdleScript(FALSE)), {"show 820029 at 0"}},
      {"hide open", Describe(CHideSpot::OpenScript(FALSE)), {"sound 1850003", "show 820029-82002B at 83", "event 1000"}},
      {"hide close",
       Describe(CHideSpot::CloseScript(FALSE)),
       {"wait 1000", "sound 1850004", "show 82002B-820029 at 83", "wait 6000", "event 2000"}},
      {"refusing idle", Describe(CHideSpot::IdleScript(TRUE)), {"show 82002D at 0"}},
      {"refusing open",
       Describe(CHideSpot::OpenScript(TRUE)),
       {"sound 1850003", "show 82002D-82002F at 83", "event 1000"}},
      {"refusing close",
       Describe(CHideSpot::CloseScript(TRUE)),
       {"wait 1000", "sound 1850004", "show 82002F-82002D at 83", "wait 6000", "event 2000"}},
      {"hole dig",
       Describe(dig, digCount),
       {"sound 1850007", "show 820019-82001C at 83", "event 1000", "invisible", "wait 6000", "sound 1850008",
        "event 2000", "show 82001C-820019 at 83", "event 3000", "show 820011 at 0", "invisible"}},
      {"item still", Describe(still, stillCount), {"show 0 at 0"}},
      {"item flight",
       Describe(flight->GetScript(), flight->GetCount()),
       {"sound 185000C", "show 1 at 41", "frames 1-3", "speed 83/83", "move", "event 1000"}},
      // A bonus's wait and event change with its state (its own two records).
      {"bonus",
       Describe(bonus->GetScript(), bonus->GetCount()),
       {"wait " + std::to_string(gWorld.scoreBonus->GetWaitRecord().wait.ms),
        "event " + std::to_string(gWorld.scoreBonus->GetCallbackRecord().callback.a)}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

// The sounds the game plays outside its scripts, each by the id it plays
// at its event (the scripts' sounds are in the tables above).
TEST(MerrivaneSoundTable, EverySoundByItsEvent) {
  struct Row {
    const char* event;
    UINT played, id;
  } const rows[] = {
      {"the runner takes a level item", CCollectible::kTakeSound, 0x01850005},
      {"the last level item is taken", kSoundLastItem, 0x01850006},
      {"an enemy dies", CEnemy::kDieSound, 0x01850009},
      {"an enemy falls into a hole", CEnemy::kInHoleSound, 0x0185000A},
      {"a hide spot refuses the runner", CHideSpot::kRefuseSound, 0x0185000B},
      {"an enemy throws an item", CEnemy::kThrowSound, 0x0185000C},
      {"the runner takes the score bonus", CCollectible::kScoreBonusSound, 0x0185000E},
      {"the runner takes the speed bonus", CCollectible::kSpeedBonusSound, 0x0185000F},
      {"a bonus item appears", CCollectible::kBonusShownSound, 0x01850010},
      {"the runner dies", kSoundRunnerDies, 0x01850011},
      {"extra life by the function key", kSoundExtraLife, 0x0B850000},
      {"the runner leaves the level", kSoundExit, 0x0B850003},
      {"the level time ran out", kSoundTimeOut, 0x0B850008},
  };
  for (const Row& r : rows) EXPECT_EQ(r.played, r.id) << r.event;
}

}  // namespace
}  // namespace merrivane_scene_test
