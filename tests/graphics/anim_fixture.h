// Shared pieces of the animation tests: a tick source the test moves, an
// animation view over the headless screen, a script builder, a box object
// with a script state, and a pool of one-colour bitmaps behind a counting
// resource procedure.
#pragma once

#include <gtest/gtest.h>
#include <vt/headless.h>
#include <windows.h>

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <quarrin/anim_dib.h>
#include "view_probe.h"
#include <quarrin/anim_geom.h>
#include <quarrin/anim_text.h>
#include <quarrin/anim_view.h>
#include <quarrin/dib_obj.h>

namespace animtest {

// Opaque X1R5G5B5 colours.
constexpr WORD kRed = 0xFC00;
constexpr WORD kBlue = 0x801F;
constexpr WORD kGreen = 0x83E0;
constexpr WORD kBack = 0x8C63;  // the surface colour of the test views

// The tick count the engine reads while a test runs.
inline DWORD g_tick = 0;
inline DWORD TestTick() { return g_tick; }

// ---- script records ----
namespace Q {
inline QUEUEMSG Loop(UINT n) { QUEUEMSG m{}; m.loop = {QM_LOOP, n}; return m; }
inline QUEUEMSG EndLoop() { QUEUEMSG m{}; m.endLoop = {QM_ENDLOOP}; return m; }
inline QUEUEMSG Wait(UINT ms) { QUEUEMSG m{}; m.wait = {QM_WAIT, ms}; return m; }
inline QUEUEMSG Show(UINT ms) { QUEUEMSG m{}; m.wait = {QM_SHOW, ms}; return m; }
inline QUEUEMSG Hide(UINT ms) { QUEUEMSG m{}; m.wait = {QM_HIDE, ms}; return m; }
inline QUEUEMSG Flip(BYTE h, BYTE v) { QUEUEMSG m{}; m.flip = {QM_FLIP, h, v}; return m; }
inline QUEUEMSG Callback(QCALLPROC fn, UINT a = 0, UINT b = 0) { QUEUEMSG m{}; m.callback = {QM_CALLBACK, fn, a, b}; return m; }
inline QUEUEMSG Sub(QUEUEMSG** s, UINT n) { QUEUEMSG m{}; m.subQueue = {QM_SUBQUEUE, s, n}; return m; }
inline QUEUEMSG Jump(QUEUEMSG** s, UINT n) { QUEUEMSG m{}; m.subQueue = {QM_JUMP, s, n}; return m; }
inline QUEUEMSG Move(int x, int y, UINT n, WORD rel, WORD bySpeed = 0) { QUEUEMSG m{}; m.move = {QM_MOVE, x, y, n, rel, bySpeed}; return m; }
inline QUEUEMSG Notify(UINT a, UINT b, UINT c) { QUEUEMSG m{}; m.notify = {QM_NOTIFY, a, b, c}; return m; }
inline QUEUEMSG Offset(int x, int y, BYTE rel, BYTE mirror) { QUEUEMSG m{}; m.offset = {QM_OFFSET, x, y, rel, mirror}; return m; }
inline QUEUEMSG Send(UINT msg, UINT w, UINT l) { QUEUEMSG m{}; m.postMessage = {QM_SENDMESSAGE, msg, w, l}; return m; }
inline QUEUEMSG Post(UINT msg, UINT w, UINT l) { QUEUEMSG m{}; m.postMessage = {QM_POSTMESSAGE, msg, w, l}; return m; }
inline QUEUEMSG Sync(BYTE on) { QUEUEMSG m{}; m.sync = {QM_SYNC, on}; return m; }
inline QUEUEMSG Visible(UINT on) { QUEUEMSG m{}; m.visible = {QM_VISIBLE, on}; return m; }
inline QUEUEMSG Speed(UINT s, UINT mo) { QUEUEMSG m{}; m.speed = {QM_SPEED, s, mo}; return m; }
inline QUEUEMSG Start(UINT id, QUEUEMSG** s, UINT n) { QUEUEMSG m{}; m.start = {QM_START, id, s, n}; return m; }
inline QUEUEMSG StopObj(UINT id, UINT hide) { QUEUEMSG m{}; m.stop = {QM_STOP, id, hide}; return m; }
inline QUEUEMSG Frames(UINT ms, UINT firstId, UINT last) { QUEUEMSG m{}; m.dibFrames = {QM_DIB_FRAMES, ms, firstId, last}; return m; }
inline QUEUEMSG FramesCb(UINT ms, UINT firstId, UINT last, QFRAMEPROC fn) {
  QUEUEMSG m{}; m.dibFramesCallback = {QM_DIB_FRAMESCALLBACK, ms, firstId, last, fn}; return m;
}
inline QUEUEMSG Ids(UINT op, UINT ms, std::initializer_list<UINT> ids) {
  QUEUEMSG m{};
  m.dibSetIds.opcode = op;
  m.dibSetIds.ms = ms;
  m.dibSetIds.n = (UINT)ids.size();
  UINT i = 0;
  for (UINT id : ids) m.dibSetIds.ids[i++] = id;
  return m;
}
inline QUEUEMSG Range(WORD base, WORD current, WORD first, WORD last) {
  QUEUEMSG m{}; m.dibRange = {QM_DIB_RANGE, base, current, first, last}; return m;
}
inline QUEUEMSG Join(UINT ms, UINT firstId, UINT last, UINT objectId) {
  QUEUEMSG m{}; m.dibJoin = {QM_DIB_JOIN, ms, firstId, last, objectId}; return m;
}
inline QUEUEMSG Wipe(UINT op, UINT ms, UINT steps) { QUEUEMSG m{}; m.geomWipe = {op, ms, steps}; return m; }
inline QUEUEMSG Arc(UINT ms, tagRECT box, int start, int end, UINT steps, UINT pie, UINT fill, UINT cw) {
  QUEUEMSG m{}; m.geomArc = {QM_GEOM_ARC, ms, box, start, end, steps, pie, fill, cw}; return m;
}
inline QUEUEMSG Op(UINT opcode) { QUEUEMSG m{}; m.opcode = opcode; return m; }
}  // namespace Q

// A script: writable records and the table of pointers to them.
struct Script {
  std::deque<QUEUEMSG> recs;
  std::vector<QUEUEMSG*> ptrs;
  Script() = default;
  Script(std::initializer_list<QUEUEMSG> list) {
    for (const QUEUEMSG& m : list) Add(m);
  }
  Script(const Script&) = delete;
  Script& Add(const QUEUEMSG& m) {
    recs.push_back(m);
    ptrs.push_back(&recs.back());
    return *this;
  }
  QUEUEMSG** Msgs() { return ptrs.data(); }
  UINT Count() const { return (UINT)ptrs.size(); }
};

// An animated object whose draw part is a box of one colour.
class AnimBox : public CAnimObj, public CDrawObj {
 public:
  tagRECT box;
  WORD colour;

  AnimBox(CAnimView* v, int level, tagRECT b = {-5, -5, 5, 5}, WORD c = kRed)
      : CAnimObj(v), CDrawObj(v, level), box(b), colour(c) {
    draw = static_cast<CDrawObj*>(this);
    RecalcBounds();
  }
  AnimBox(const AnimBox& o) : CAnimObj(o), CDrawObj(o), box(o.box), colour(o.colour) {
    draw = static_cast<CDrawObj*>(this);
  }
  ~AnimBox() override {
    CAnimObj::Stop(FALSE);
    draw = NULL;
  }
  void get_bounds(tagRECT& out, UINT flip) override {
    out = box;
    if (flip & 0xFF) {
      out.left = -box.right;
      out.right = -box.left;
    }
  }
  void Compose(CDibSect* surface, tagRECT& rect) override {
    const tagRECT& v = *static_cast<CDrawView*>(surface)->GetViewRect();
    tagRECT px = rect;
    BoxOffset(px, -v.left, -v.top);
    surface->DibSet(&px, colour);
  }
  using CAnimObj::GetId;
  using CAnimObj::SetId;
  tagPOINT Pos() const { return *GetPosition(); }
  UINT Flags() const { return rec->flags; }
  UINT MotionDeadline() const { return motionDeadline; }
  UINT SpeedDeadline() const { return speedDeadline; }
  UINT Depth() const { return depth; }
};

// Reference-counted one-colour bitmaps by id.
struct Pool {
  std::map<UINT, CDibData*> dibs;
  std::map<UINT, int> refs;
  std::vector<UINT> loads;  // every id asked for, in order
  int releases = 0;

  // A w x h bitmap whose top-left pixel is at (x, y) about the anchor.
  void Add(UINT id, int w, int h, WORD colour, int x = 0, int y = 0) {
    CDibData* d = new CDibData((UINT)w, (UINT)h, 16, nullptr, Ownership::Owned);
    d->DibSet(NULL, colour);
    d->OffsetPos(x - d->bounds.left, y - d->bounds.top);
    dibs[id] = d;
  }
  static void* Proc(void* data, CDrawObj*, int load, UINT* id) {
    Pool& p = *static_cast<Pool*>(data);
    if (load) {
      p.loads.push_back(*id);
      auto it = p.dibs.find(*id);
      if (it == p.dibs.end()) return NULL;
      ++p.refs[*id];
      return it->second;
    }
    ++p.releases;
    auto r = p.refs.find(*id);
    if (r != p.refs.end() && r->second > 0) --r->second;
    return NULL;
  }
  int Held() const {
    int n = 0;
    for (auto& [id, c] : refs) n += c;
    return n;
  }
  ~Pool() {
    for (auto& [id, d] : dibs) delete d;
  }
};

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::string Str(const RECT& r) {
  char b[64];
  std::snprintf(b, sizeof b, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return b;
}

// A 240 x 320 animation view over the headless screen (origin at its centre)
// with the test's tick source and the bitmap pool.
class AnimTest : public ::testing::Test {
 protected:
  CAnimView* view = nullptr;
  HDC screen = nullptr;
  Pool pool;
  VTTICKSOURCE savedTick = nullptr;
  std::vector<int> animating;  // arguments of the animating procedure

  static void AnimatingProc(void* data, int on) { static_cast<AnimTest*>(data)->animating.push_back(on); }

  void SetUp() override {
    vt::headless::SetAutoClose(false);
    screen = GetDC(NULL);  // the backend first, then the tick source over it
    ASSERT_NE(screen, nullptr);
    g_tick = 1000;
    savedTick = VtSetTickSource(&TestTick);
    view = new CAnimView;
    ASSERT_TRUE(view->Init(NULL, screen, 240, 320, 16));
    view->SetDCOrigin(tagPOINT{120, 160});
    view->SetExclusiveMode(0);
    view->SetSurfaceColor(kBack, 0);
    view->SetResProc(&Pool::Proc, &pool);
    view->SetAnimatingProc(&AnimatingProc, this);
    Presented();
  }
  void TearDown() override {
    delete view;
    ReleaseDC(NULL, screen);
    VtSetTickSource(savedTick);
  }

  // Moves the clock to t (absolute) and runs one pass.
  void PassAt(DWORD t) {
    g_tick = t;
    view->Service();
  }
  // One pass every step ms for ms milliseconds (the first one step from now).
  void Run(DWORD ms, DWORD step = 1) {
    for (DWORD done = 0; done < ms; done += step) PassAt(g_tick + step);
  }

  // The rectangles presented since the last call, in view coordinates.
  std::vector<RECT> Presented() { return viewprobe::PresentedRects(); }

  // The surface pixel of the view at view point (x, y).
  WORD Surface(int x, int y) { return viewprobe::SurfacePixel(*view, x, y); }
};

}  // namespace animtest
