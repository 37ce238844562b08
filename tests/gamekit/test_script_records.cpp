// The script makers and the script holder: each maker fills the fields the
// engine reads for its opcode, the id lists hold four ids at the most, and a
// holder's script points at its own records in order.
#include <gamekit/script_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace script_records;

// An empty callback: the tests take and compare its address, and none of them runs it.
void Done(CAnimObj*, UINT, UINT) {}
QUEUEMSG* kOther[3] = {};

// The record as the engine lays it out, filled field by field.
template <class R>
QUEUEMSG Raw(const R& r) {
  // Zeroing the message first gives a value to the bytes a shorter record does not cover, and the
  // assert keeps memcpy from writing past the message. Fields reads m.opcode afterwards, so a
  // record must begin with its opcode.
  QUEUEMSG m{};
  static_assert(sizeof(R) <= sizeof(QUEUEMSG));
  std::memcpy(&m, &r, sizeof r);
  return m;
}

// The fields the engine reads for the record's opcode, padding left out.
std::vector<std::int64_t> Fields(const QUEUEMSG& m) {
  switch (m.opcode) {
    case QM_LOOP: return {m.opcode, m.loop.count};
    case QM_WAIT: return {m.opcode, m.wait.ms};
    case QM_ENDLOOP: return {m.opcode};
    case QM_FLIP: return {m.opcode, m.flip.horizontal, m.flip.vertical};
    case QM_CALLBACK:
      // Pointers go through uintptr_t to fit the same vector as the plain operands, so they
      // compare by address.
      return {m.opcode, std::int64_t(reinterpret_cast<std::uintptr_t>(m.callback.function)), m.callback.a, m.callback.b};
    case QM_JUMP:
      return {m.opcode, std::int64_t(reinterpret_cast<std::uintptr_t>(m.subQueue.messages)), m.subQueue.count};
    case QM_MOVE: return {m.opcode, m.move.x, m.move.y, m.move.n, m.move.relative, m.move.bySpeed};
    case QM_NOTIFY: return {m.opcode, m.notify.a, m.notify.b, m.notify.c};
    case QM_OFFSET: return {m.opcode, m.offset.x, m.offset.y, m.offset.relative, m.offset.mirror};
    case QM_SYNC: return {m.opcode, m.sync.on};
    case QM_VISIBLE: return {m.opcode, m.visible.show};
    case QM_SPEED: return {m.opcode, m.speed.speed, m.speed.motion};
    case QM_DIB_FRAMES: return {m.opcode, m.dibFrames.ms, m.dibFrames.firstId, m.dibFrames.last};
    case QM_DIB_RANGE:
      return {m.opcode, m.dibRange.base, m.dibRange.current, m.dibRange.first, m.dibRange.last};
    // An opcode without a case comes out as -1 followed by the opcode. The id-list records land
    // here, which is why their own test reads their fields one by one.
    default: return {-1, m.opcode};
  }
}

TEST(ScriptRecords, EachMakerFillsItsOpcodesFields) {
  // The wanted record is written in field order, which is not the makers' argument order
  // throughout, so a mixed-up operand shows. Frames(0x00820010, 0x00820013, 60) must give 60, then
  // the full first id, then 0x0013, the low half of the last id. Frame(0x0088000E, 41) uses its
  // one id for both ends: 0x0088000E and 0x000E.
  struct Case {
    const char* what;
    QUEUEMSG made;
    QUEUEMSG want;
  } cases[] = {
      {"loop", Loop(3), Raw(QMLOOP{QM_LOOP, 3})},
      {"end of loop", EndLoop(), Raw(QMENDLOOP{QM_ENDLOOP})},
      {"wait", Wait(250), Raw(QMWAIT{QM_WAIT, 250})},
      {"flip toggles and keeps", Flip(FLIP_TOGGLE, FLIP_KEEP), Raw(QMFLIP{QM_FLIP, FLIP_TOGGLE, FLIP_KEEP})},
      {"mirror", Mirror(TRUE, FALSE), Raw(QMFLIP{QM_FLIP, FLIP_ON, FLIP_OFF})},
      {"callback", Callback(Done, 7, 9), Raw(QMCALLBACK{QM_CALLBACK, Done, 7, 9})},
      {"callback without operands", Callback(Done), Raw(QMCALLBACK{QM_CALLBACK, Done, 0, 0})},
      {"jump", Jump(kOther, 3), Raw(QMSUBQUEUE{QM_JUMP, kOther, 3})},
      {"move by, by speed", Move(-30, 10, 4, TRUE, TRUE), Raw(QMMOVE{QM_MOVE, -30, 10, 4, 1, 1})},
      {"move to, in steps", Move(5, 6, 8), Raw(QMMOVE{QM_MOVE, 5, 6, 8, 0, 0})},
      {"notify", Notify(1, 2, 3), Raw(QMNOTIFY{QM_NOTIFY, 1, 2, 3})},
      {"offset mirrored", Offset(-4, 2, TRUE, TRUE), Raw(QMOFFSET{QM_OFFSET, -4, 2, 1, 1})},
      {"offset to", Offset(12, -1), Raw(QMOFFSET{QM_OFFSET, 12, -1, 0, 0})},
      {"sync", Sync(1), Raw(QMSYNC{QM_SYNC, 1})},
      {"visible", Visible(0), Raw(QMVISIBLE{QM_VISIBLE, 0})},
      {"speed and motion", Speed(250, 125), Raw(QMSPEED{QM_SPEED, 250, 125})},
      {"speed alone", Speed(60), Raw(QMSPEED{QM_SPEED, 60, 0})},
      {"frames: the last is an index", Frames(0x00820010, 0x00820013, 60),
       Raw(QMDIBFRAMES{QM_DIB_FRAMES, 60, 0x00820010, 0x0013})},
      {"one frame", Frame(0x0088000E, 41), Raw(QMDIBFRAMES{QM_DIB_FRAMES, 41, 0x0088000E, 0x000E})},
      {"frame range", Range(0x0082, 6, 6, 9), Raw(QMDIBRANGE{QM_DIB_RANGE, 0x0082, 6, 6, 9})},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.made), Fields(c.want)) << c.what;
}

TEST(ScriptRecords, IdListsHoldUpToFourIdsInOrder) {
  const QUEUEMSG one = SetIds(41, {0x00820032});
  EXPECT_EQ(one.opcode, QM_DIB_SETIDS);
  EXPECT_EQ(one.dibSetIds.ms, 41u);
  EXPECT_EQ(one.dibSetIds.n, 1u);
  EXPECT_EQ(one.dibSetIds.ids[0], 0x00820032u);

  const QUEUEMSG four = SetIds(3000, {1, 2, 3, 4});
  EXPECT_EQ(four.dibSetIds.n, 4u);
  // The ids equal their place plus one, so a list stored in another order fails here.
  for (UINT i = 0; i < 4; i++) EXPECT_EQ(four.dibSetIds.ids[i], i + 1);

  const QUEUEMSG five = SetIds(10, {1, 2, 3, 4, 5});
  EXPECT_EQ(five.dibSetIds.n, kMaxListIds) << "a fifth id is left out";
  // Place 4 would hold the 5 if the maker copied past its limit.
  EXPECT_EQ(five.dibSetIds.ids[4], 0u);

  // A merge keeps the place of a 0 id: the count says how many places.
  const QUEUEMSG merge = MergeIds(166, {0, 0x00870005});
  EXPECT_EQ(merge.opcode, QM_DIB_MERGEIDS);
  EXPECT_EQ(merge.dibSetIds.n, 2u);
  // The merge record is read through dibSetIds as well. If zeros were skipped, 0x00870005 would
  // move to place 0 and the count would be 1.
  EXPECT_EQ(merge.dibSetIds.ids[0], 0u);
  EXPECT_EQ(merge.dibSetIds.ids[1], 0x00870005u);
}

TEST(ScriptRecords, AHolderIsItsRecordsInOrderAndRefusesOneTooMany) {
  CScriptRecords<3> s{Sync(1), Wait(100)};
  EXPECT_EQ(s.Count(), 2u);
  EXPECT_TRUE(s.Add(Callback(Done)));
  EXPECT_FALSE(s.Add(Wait(5))) << "full at three";
  EXPECT_EQ(s.Count(), 3u);
  // The script's pointers lead into s itself, so they are good only while s lives.
  QUEUEMSG** script = s.Script();
  EXPECT_EQ(script[0], &s[0]);
  EXPECT_EQ(script[2], &s[2]);
  EXPECT_EQ(script[0]->opcode, QM_SYNC);
  EXPECT_EQ(script[1]->wait.ms, 100u);
  EXPECT_EQ(script[2]->callback.function, &Done);
  // A record changed in place is what the script runs.
  s[1] = Wait(7);
  // This pointer was taken before the record was replaced; reading 7 through it shows that
  // assignment reuses the slot.
  EXPECT_EQ(script[1]->wait.ms, 7u);
  const SCRIPTREF ref = s.Ref();
  EXPECT_EQ(ref.script, script);
  EXPECT_EQ(ref.count, 3u);
  // Clear drops the count to 0 but keeps the pointer table at its address.
  s.Clear();
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_EQ(s.Script(), script);

  // An initialiser longer than the holder keeps what fits.
  CScriptRecords<2> small{Wait(1), Wait(2), Wait(3)};
  // Of three records for two places the third is dropped, so the last one held is Wait(2).
  EXPECT_EQ(small.Count(), 2u);
  EXPECT_EQ(small.Script()[1]->wait.ms, 2u);
}

}  // namespace
