// Shared pieces of the draw-object and draw-view tests: a full-screen view on
// the headless screen, the presented-rectangle trace, screen pixels, simple
// bitmaps and a counting resource procedure.
#pragma once

#include <gtest/gtest.h>
#include <vt/headless.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <vt/testing.h>
#include <quarrin/dib_obj.h>
#include <quarrin/draw_obj.h>
#include <quarrin/draw_view.h>
#include "view_probe.h"
#include <quarrin/gx_output.h>

namespace drawtest {

// Opaque X1R5G5B5 colours.
constexpr WORD kRed = 0xFC00;
constexpr WORD kBlue = 0x801F;
constexpr WORD kYellow = 0xFFE0;
constexpr WORD kGrey = 0xC210;
constexpr WORD kBack = 0x8C63;    // the surface colour of the test views
constexpr WORD kMarker = 0xFC1F;  // painted on the screen to see what a redraw leaves alone

// A rectangle as a comparable value.
using Box = std::array<LONG, 4>;
inline Box B(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }
inline std::string Str(const RECT& r) {
  char b[64];
  std::snprintf(b, sizeof b, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return b;
}

// A w x h 16-bit bitmap of one colour anchored at (0, 0).
inline CDibData* SolidDib(int w, int h, WORD colour) {
  CDibData* d = new CDibData((UINT)w, (UINT)h, 16, nullptr, Ownership::Owned);
  d->DibSet(NULL, colour);
  return d;
}

// A draw object with a box of its own that fills its part with one colour:
// enough to watch levels, moves, clipping and picking without bitmaps.
class BoxObj : public CDrawObj {
 public:
  tagRECT box;  // relative to the position
  WORD colour;
  BOOL advanceResult = TRUE;
  std::vector<RECT> composed;  // every rectangle given to Compose
  int displays = 0;            // OnDisplay calls

  BoxObj(CDrawView* view, int level, tagRECT b, WORD c) : CDrawObj(view, level), box(b), colour(c) {
    RecalcBounds();
  }
  void get_bounds(tagRECT& out, UINT flip) override {
    out = box;
    if (flip & 0xFF) {
      out.left = -box.right;
      out.right = -box.left;
    }
    if (flip >> 8) {
      out.top = -box.bottom;
      out.bottom = -box.top;
    }
  }
  BOOL update_index() override { return advanceResult; }
  void Compose(CDibSect* surface, tagRECT& rect) override {
    composed.push_back(rect);
    const tagRECT& v = *static_cast<CDrawView*>(surface)->GetViewRect();
    tagRECT px = rect;
    BoxOffset(px, -v.left, -v.top);
    surface->DibSet(&px, colour);
  }
  // Pixels everywhere except the hole (view coordinates relative to the position).
  tagRECT hole = {0, 0, 0, 0};
  int GetPixel(int x, int y) override {
    const tagPOINT& p = *GetPosition();
    return BoxHas(*GetBounds(), x, y) && !BoxHas(hole, x - p.x, y - p.y);
  }
  BOOL InObject(int x, int y) override { return GetPixel(x, y); }
  void OnDisplay() override { ++displays; }
  void SetFlag(UINT f, bool on) {
    if (on)
      rec->flags |= f;
    else
      rec->flags &= ~f;
  }
  const DRAWREC& Rec() const { return *rec; }
  void SetBox(tagRECT b) {
    box = b;
    RecalcBounds();
  }
};

// Reference counts kept by a resource procedure over bitmaps the test owns.
struct ResPool {
  std::map<UINT, CDibObj*> dibs;
  std::map<UINT, int> refs;
  int loads = 0, releases = 0;
  int strayReleases = 0;  // releases of ids not held
  UINT failId = 0xFFFFFFFE;  // this id fails to load
  UINT rewriteFrom = 0, rewriteTo = 0;  // a relative id made absolute

  static void* Proc(void* data, CDrawObj*, int load, UINT* id) {
    ResPool& p = *static_cast<ResPool*>(data);
    if (load) {
      ++p.loads;
      if (*id == p.failId) return NULL;
      if (p.rewriteFrom && *id == p.rewriteFrom) *id = p.rewriteTo;
      auto it = p.dibs.find(*id);
      if (it == p.dibs.end()) return NULL;
      ++p.refs[*id];
      return it->second;
    }
    ++p.releases;
    auto r = p.refs.find(*id);
    if (r == p.refs.end() || r->second <= 0) {
      ++p.strayReleases;
      return NULL;
    }
    --r->second;
    return NULL;
  }
  int Held() const {
    int n = 0;
    for (auto& [id, c] : refs) n += c;
    return n;
  }
  int Ref(UINT id) const {
    auto it = refs.find(id);
    return it == refs.end() ? 0 : it->second;
  }
  ~ResPool() {
    for (auto& [id, d] : dibs) delete d;
  }
};

// A 240 x 320 view over the whole headless screen, origin at the screen's
// centre, presenting with BitBlt (frame buffer off) unless a test turns it on.
class ViewTest : public ::testing::Test {
 protected:
  CDrawView* view = nullptr;
  HDC screen = nullptr;

  void SetUp() override {
    vt::headless::SetAutoClose(false);
    screen = GetDC(NULL);
    ASSERT_NE(screen, nullptr);
    view = new CDrawView;
    ASSERT_TRUE(view->Init(NULL, screen, 240, 320, 16));
    view->SetDCOrigin(tagPOINT{120, 160});
    view->SetExclusiveMode(0);
    view->SetSurfaceColor(kBack, 1);  // the screen starts in the surface colour
    Flush();
  }
  void TearDown() override {
    delete view;
    ReleaseDC(NULL, screen);
  }

  // Lets the window manager present what changed and answers the presented
  // rectangles in view coordinates since the last call.
  std::vector<Box> Presented() {
    std::vector<Box> out;
    for (const RECT& r : viewprobe::PresentedRects()) out.push_back(B(r));
    return out;
  }
  void Flush() { Presented(); }

  // The raw 5-6-5 screen pixel at view point (x, y).
  static WORD Screen(int x, int y) {
    vt::Screen& s = vt::GetScreen();
    const BYTE* p = s.bits + (size_t)(y + 160) * s.stride + (size_t)(x + 120) * 2;
    return (WORD)(p[0] | (p[1] << 8));
  }
  // Whether the screen shows the X1R5G5B5 colour c at (x, y); the lowest green
  // bit is not compared (the two output paths may widen green differently).
  static bool Shows(int x, int y, WORD c) { return (Screen(x, y) | 0x20) == (GxPixel555To565(c) | 0x20); }
  // Paints a view rectangle of the screen directly (a marker).
  static void PaintScreen(tagRECT r, WORD c555) {
    vt::Screen& s = vt::GetScreen();
    const WORD v = GxPixel555To565(c555);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        BYTE* p = s.bits + (size_t)(y + 160) * s.stride + (size_t)(x + 120) * 2;
        p[0] = (BYTE)v;
        p[1] = (BYTE)(v >> 8);
      }
  }
  // Whether every screen pixel of r shows c.
  static bool AllShow(tagRECT r, WORD c) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (!Shows(x, y, c)) return false;
    return true;
  }
  static std::vector<WORD> Snapshot() {
    vt::Screen& s = vt::GetScreen();
    std::vector<WORD> out;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) {
        const BYTE* p = s.bits + (size_t)y * s.stride + (size_t)x * 2;
        out.push_back((WORD)((p[0] | (p[1] << 8)) | 0x20));
      }
    return out;
  }
  // The surface pixel of the view at view point (x, y).
  WORD Surface(int x, int y) { return viewprobe::SurfacePixel(*view, x, y); }
};

}  // namespace drawtest
