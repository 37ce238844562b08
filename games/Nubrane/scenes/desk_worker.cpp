/*
 * Builds the idle and panic scripts of both worker kinds once and plays them on the desk's worker
 * sprite. An idle script ends in a callback that leads back to WorkerIdle, so idling keeps itself
 * going without a timer. The panic script does not end by itself and stays until another script is
 * started. The scripts are shared between workers; a worker itself holds just its kind,
 * orientation and last idle.
 */
#include "desk_worker.h"

#include <telbor/search_path.h>


namespace {

constexpr UINT Pic(UINT low) { return 0x00820000u | low; }

// The chair the worker sits on.
UINT Chair(int o) { return (o & 1) ? Pic(0x047) : Pic(0x03C); }

// The pictures of one kind in one pair of orientations (0/2 or 1/3).
struct WORKERPICS {
  UINT p, q1, q2;      // idle 0
  UINT x1, x2, x3;     // idle 1
  UINT y1, y2, y3;     // idle 2
  UINT z1, z2, z3, z4; // idle 3 (kind 2 uses z1 and z2)
  UINT panicFirst, panicLast;  // the panic's start
  UINT loopFirst, loopLast;    // its loop
  UINT alone;                  // the single frame closing the loop
};

// Indexed by kind - 1, then by orientation & 1; the mirror makes four views out of the two. Kind 2
// leaves z3 and z4 at 0 because the script builder reads them for kind 1 alone.
const WORKERPICS kPictures[2][2] = {
    {// kind 1
     {Pic(0x13C), Pic(0x13D), Pic(0x13E), Pic(0x142), Pic(0x143), Pic(0x144), Pic(0x13F), Pic(0x140), Pic(0x141),
      Pic(0x15A), Pic(0x15B), Pic(0x15C), Pic(0x15D), Pic(0x145), Pic(0x147), Pic(0x148), Pic(0x14A), Pic(0x149)},
     {Pic(0x160), Pic(0x161), Pic(0x162), Pic(0x166), Pic(0x167), Pic(0x168), Pic(0x163), Pic(0x164), Pic(0x165),
      Pic(0x17E), Pic(0x17F), Pic(0x180), Pic(0x181), Pic(0x169), Pic(0x16B), Pic(0x16C), Pic(0x16E), Pic(0x16D)}},
    {// kind 2
     {Pic(0x14B), Pic(0x14C), Pic(0x14D), Pic(0x151), Pic(0x152), Pic(0x153), Pic(0x14E), Pic(0x14F), Pic(0x150),
      Pic(0x15E), Pic(0x15F), 0, 0, Pic(0x154), Pic(0x156), Pic(0x157), Pic(0x159), Pic(0x158)},
     {Pic(0x16F), Pic(0x170), Pic(0x171), Pic(0x175), Pic(0x176), Pic(0x177), Pic(0x172), Pic(0x173), Pic(0x174),
      Pic(0x182), Pic(0x183), 0, 0, Pic(0x178), Pic(0x17A), Pic(0x17B), Pic(0x17D), Pic(0x17C)}},
};

// Kind 2 in orientation 0 holds its second pose for 125 s, the others 3 s;
// kind 2 in orientation 3 closes its panic loop with 17B, orientation 1 with
// 17C.
constexpr UINT kLongHold = 125000;
constexpr UINT kHold = 3000;
constexpr UINT kOddPanicFrame = Pic(0x17B);

using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;

// The mirror of an orientation: 1 horizontal, 0 vertical, 2 and 3 none.
QUEUEMSG Flip(int o) {
  o &= 3;
  return script_records::Mirror(o == 1, o == 0);
}

// The chair with one or two pictures of the worker on it.
QUEUEMSG Ids(UINT ms, UINT a, UINT b) { return script_records::SetIds(ms, {a, b}); }
QUEUEMSG Ids(UINT ms, UINT a, UINT b, UINT c) { return script_records::SetIds(ms, {a, b, c}); }

QUEUEMSG Done() { return script_records::Callback(&WorkerIdleDone); }

using OneScript = CScriptRecords<8>;

// Every worker script, built once.
struct WorkerScripts {
  // The longest script, idle 3 of kind 1, fills all 8 records of OneScript, so one more step there
  // needs a larger capacity.
  OneScript idle[2][4][CDeskWorker::kIdles];
  OneScript panic[2][4];

  WorkerScripts() {
    for (int k = 0; k < 2; k++) {
      for (int o = 0; o < 4; o++) {
        const WORKERPICS& w = kPictures[k][o & 1];
        const UINT c = Chair(o);

        OneScript& a0 = idle[k][o][0];
        a0.Add(Flip(o));
        a0.Add(Loop(10));
        a0.Add(Ids(166, c, w.p, w.q1));
        a0.Add(Ids(166, c, w.p, w.q2));
        a0.Add(EndLoop());
        a0.Add(Done());

        OneScript& a1 = idle[k][o][1];
        a1.Add(Flip(o));
        a1.Add(Ids(166, c, w.x1));
        a1.Add(Ids(166, c, w.x2));
        a1.Add(Frames(w.x3, w.x3, 3000));
        a1.Add(Ids(166, c, w.x2));
        a1.Add(Ids(166, c, w.x1));
        a1.Add(Done());

        OneScript& a2 = idle[k][o][2];
        a2.Add(Flip(o));
        a2.Add(Ids(250, c, w.y1));
        a2.Add(Ids(250, c, w.y2));
        a2.Add(Ids(2000, c, w.y3));
        a2.Add(Ids(250, c, w.y1));
        a2.Add(Done());

        OneScript& a3 = idle[k][o][3];
        a3.Add(Flip(o));
        a3.Add(Ids(125, c, w.z1));
        if (k == 0) {
          a3.Add(Loop(10));
          a3.Add(Ids(250, c, w.z3, w.z2));
          a3.Add(Ids(250, c, w.z4, w.z2));
          a3.Add(EndLoop());
        } else {
          a3.Add(Ids(o == 0 ? kLongHold : kHold, c, w.z2));
        }
        a3.Add(Ids(125, c, w.z1));
        a3.Add(Done());

        OneScript& p = panic[k][o];
        p.Add(Flip(o));
        p.Add(Frames(w.panicFirst, w.panicLast, 166));
        // No Done() follows: the endless loop would never reach a callback.
        p.Add(Loop(0));
        p.Add(Frames(w.loopFirst, w.loopLast, 166));
        const UINT alone = (k == 1 && o == 3) ? kOddPanicFrame : w.alone;
        p.Add(Frames(alone, alone, 166));
        p.Add(EndLoop());
      }
    }
  }
};

WorkerScripts& Scripts() {
  // Built at the first call and kept until the program ends, so the records behind a returned
  // SCRIPTREF stay alive.
  static WorkerScripts s;
  return s;
}

}  // namespace

CDeskWorker::CDeskWorker(CElement* desk, int k)
    : CESprite(desk, kSpriteSet, 0, 0, kLevel, 0, kFlags), orientation(0), kind(k), lastIdle(kNoIdle) {}

CDeskWorker::~CDeskWorker() = default;

// Starts an idle even if the desk burns, so a panic has to be started after this call;
// CFurniture::PlaceOnCell keeps that order.
void CDeskWorker::SetOrientation(int o) {
  orientation = o;
  WorkerIdle();
}

// Draws again until the number differs from lastIdle: after idle 2, the draws 2, 2, 0 play idle 0.
// kNoIdle matches no draw, so the first one counts. With kIdles at 1 the loop would not end after
// the first idle.
void CDeskWorker::WorkerIdle() {
  if (kind == WORKER_NONE) return;
  int a = Random(0, kIdles - 1);
  while (a == lastIdle) a = Random(0, kIdles - 1);
  lastIdle = a;
  Play(IdleScript(kind, orientation, a));
}

// Leaves lastIdle alone, so the first idle after a fire still differs from the one before it.
void CDeskWorker::WorkerPanic() {
  if (kind == WORKER_NONE) return;
  Play(PanicScript(kind, orientation));
}

// The kind is checked before it is used as k - 1, while the orientation is folded: kind 2,
// orientation 5, idle 1 reads idle[1][1][1].
SCRIPTREF CDeskWorker::IdleScript(int k, int o, int a) {
  if (k < WORKER_FIRST || k > WORKER_SECOND || a < 0 || a >= kIdles) return SCRIPTREF{nullptr, 0};
  return Scripts().idle[k - 1][o & 3][a].Ref();
}

SCRIPTREF CDeskWorker::PanicScript(int k, int o) {
  if (k < WORKER_FIRST || k > WORKER_SECOND) return SCRIPTREF{nullptr, 0};
  return Scripts().panic[k - 1][o & 3].Ref();
}

int CDeskWorker::ChooseKind() {
  if (Random(0, 5) == 0) return WORKER_NONE;
  return (Random(0, 1000) % 2 == 0) ? WORKER_SECOND : WORKER_FIRST;
}

// A null script leaves the worker as it was, hidden or still playing. Show is needed because the
// worker is created hidden.
void CDeskWorker::Play(const SCRIPTREF& s) {
  if (!s.script) return;
  Show(TRUE);
  Start(s.script, s.count);
}

void WorkerIdleDone(CAnimObj* obj, UINT, UINT) {
  if (CDeskWorker* worker = dynamic_cast<CDeskWorker*>(ViewElementFromAnimObj(obj))) worker->WorkerIdle();
}
