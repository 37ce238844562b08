// The draw view's frame: a full redraw of a 240 x 320 view holding a
// background and 64 run-length-coded 32 x 32 sprites, a frame in which all 64
// sprites move by a few pixels, and a plain copy of one full frame (the
// physical limit).
//
// Beside it, measured in turns in the same run and reported as counters:
// - the floor frame: only the memory work of the same frame, as plainly and as
//   fast as the compiler makes it for this machine (one copy of the
//   background, one copy per opaque span of each sprite row, a flat 555 to
//   565 loop in the order the screen needs, built with the widest vector
//   instructions the machine has: bench_view_floor.h): "full redraw ÷ floor
//   frame", and each pass against its floor;
// - the SDL2 frame: the same frame built the way an SDL program would (a 5-5-5
//   background blitted onto a 5-5-5 compose surface, the sprites with a colour
//   key and RLE, the compose surface blitted to a 5-6-5 surface), checked once
//   to compose the same pixels: "full redraw ÷ SDL2 frame" and the sprite
//   pass alone, "sprites ÷ SDL2 sprites".
// Minima over rounds taken in turns keep the ratios steady on a busy machine.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <quarrin/dib_obj.h>
#include <quarrin/draw_dib.h>
#include <quarrin/draw_view.h>
#include <quarrin/gx_output.h>
#include <quarrin/mem.h>

#include "bench_timing.h"
#include "bench_view_floor.h"

namespace {

constexpr int kWidth = 240, kHeight = 320, kSprites = 64, kSize = 32;

// Half the width of the disc's row y.
int HalfWidth(int y) {
  const int dy = 2 * y - (kSize - 1);
  int half = 0;
  while (half < kSize / 2 && 4 * half * half + dy * dy <= (kSize - 1) * (kSize - 1)) ++half;
  return half;
}

// The sprite's pixels, top row first: a filled disc, transparent (0) around
// it; every disc pixel is opaque.
std::vector<WORD> SpritePixels(WORD colour) {
  std::vector<WORD> px(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    const int half = HalfWidth(y), gap = kSize / 2 - half;
    for (int i = 0; i < 2 * half; ++i) px[y * kSize + gap + i] = (WORD)(colour ^ (i & 7));
  }
  return px;
}

// A 32 x 32 coded sprite of those pixels: a run of zeros, one literal, the end.
CDibData* MakeSprite(WORD colour) {
  const std::vector<WORD> px = SpritePixels(colour);
  std::vector<BYTE> rows;
  std::vector<WORD> table;
  for (int y = 0; y < kSize; ++y) {
    const int half = HalfWidth(y), gap = kSize / 2 - half;
    table.push_back((WORD)rows.size());
    if (gap) {
      rows.push_back((BYTE)gap);
      rows.push_back(0);
      rows.push_back(0);
    }
    for (int left = 2 * half, at = gap; left > 0;) {
      const int n = left > 127 ? 127 : left;
      rows.push_back((BYTE)(128 + n));
      for (int i = 0; i < n; ++i) {
        const WORD v = px[y * kSize + at + i];
        rows.push_back((BYTE)v);
        rows.push_back((BYTE)(v >> 8));
      }
      left -= n;
      at += n;
    }
    rows.push_back(0);
  }
  const UINT tableBytes = kSize * 2;
  const UINT size = tableBytes + (UINT)rows.size();
  BYTE* bits = static_cast<BYTE*>(QuarrinHeap()->Alloc(size, FALSE));
  for (int r = 0; r < kSize; ++r) {
    const WORD off = (WORD)(table[kSize - 1 - r] + tableBytes);  // memory row 0 is the bottom row
    bits[2 * r] = (BYTE)off;
    bits[2 * r + 1] = (BYTE)(off >> 8);
  }
  std::memcpy(bits + tableBytes, rows.data(), rows.size());
  DIBREC rec = {kSize, kSize, 0, 0, 16, DIBREC_RLE};
  return new CDibData(rec, bits, Ownership::Owned, size);
}

// The scene's parts, shared by the view, the floor and SDL.
WORD SpriteColour(int k) { return (WORD)(0x8000 | (k * 0x0C63)); }
WORD BackgroundPixel(int x, int y) {  // y from the top
  const int bx = x / 16 * 16, by = y / 16 * 16;
  return (((bx + by) / 16) & 1) ? 0x8C63 : 0x9CE7;
}
// Object i shows sprite i % 8 at level i % 4, centred at this view point.
tagPOINT SpriteAt(int i) { return tagPOINT{-100 + (i % 8) * 28, -140 + (i / 8) * 36}; }
// The objects in the order the view draws them: by level, then as placed.
std::vector<int> DrawOrder() {
  std::vector<int> order;
  for (int level = 0; level < 4; ++level)
    for (int i = 0; i < kSprites; ++i)
      if (i % 4 == level) order.push_back(i);
  return order;
}
// Top-left pixel (from the top-left of the view) of object i's sprite.
int SpriteLeft(int i) { return kWidth / 2 + SpriteAt(i).x - kSize / 2; }
int SpriteTop(int i) { return kHeight / 2 + SpriteAt(i).y - kSize / 2; }

void* SpriteProc(void* data, CDrawObj*, int load, UINT* id) {
  auto& sprites = *static_cast<std::vector<CDibData*>*>(data);
  if (!load || *id >= sprites.size()) return NULL;
  return sprites[*id];
}

struct Scene {
  HDC screen = NULL;
  CDrawView* view = nullptr;
  CDibData* background = nullptr;
  std::vector<CDibData*> sprites;
  std::vector<CDrawDib*> objects;

  explicit Scene(bool present, bool frameBuffer) {
    screen = GetDC(NULL);
    view = new CDrawView;
    view->Init(NULL, screen, kWidth, kHeight, 16);
    view->SetDCOrigin(tagPOINT{kWidth / 2, kHeight / 2});
    view->SetExclusiveMode(frameBuffer ? 1 : 0);
    if (!present) view->SetDC(NULL);
    background = new CDibData(kWidth, kHeight, 16, NULL, Ownership::Owned);
    for (int y = 0; y < kHeight; y += 16)
      for (int x = 0; x < kWidth; x += 16)
        background->DibSet((UINT)x, (UINT)y, 16, 16, BackgroundPixel(x, y));
    view->SetBackground(background, 1, 0);
    for (int k = 0; k < 8; ++k) sprites.push_back(MakeSprite(SpriteColour(k)));
    view->SetResProc(&SpriteProc, &sprites);
    for (int i = 0; i < kSprites; ++i) {
      CDrawDib* d = new CDrawDib(view, i % 4);
      tagPOINT at = SpriteAt(i);
      d->Animate((UINT)(i % 8), &at);
      objects.push_back(d);
    }
  }
  ~Scene() {
    for (CDrawDib* d : objects) delete d;
    view->SetBackground(NULL, 0, 0);
    delete view;
    delete background;
    for (CDibData* s : sprites) delete s;
    ReleaseDC(NULL, screen);
  }
};

// The floor frame: the same memory work, plainly, in the loops of
// bench_view_floor.h (built for this machine's widest instructions). The
// spans are found once.
struct Floor {
  std::vector<std::vector<WORD>> sprites;
  std::vector<WORD> background, compose, screen;
  std::vector<viewfloor::Span> spans;

  Floor() : background((size_t)kWidth * kHeight), compose(background.size()), screen(background.size()) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) background[(size_t)y * kWidth + x] = BackgroundPixel(x, y);
    for (int k = 0; k < 8; ++k) sprites.push_back(SpritePixels(SpriteColour(k)));
    for (int i : DrawOrder()) {
      const std::vector<WORD>& px = sprites[i % 8];
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize;) {
          if (!px[y * kSize + x]) {
            ++x;
            continue;
          }
          int n = 0;
          while (x + n < kSize && px[y * kSize + x + n]) ++n;
          spans.push_back({(size_t)(SpriteTop(i) + y) * kWidth + SpriteLeft(i) + x, &px[y * kSize + x], (size_t)n});
          x += n;
        }
    }
  }
  void Background() { viewfloor::Copy(compose.data(), background.data(), compose.size()); }
  void Sprites() { viewfloor::Spans(compose.data(), spans.data(), spans.size()); }
  void Present() { viewfloor::Present(screen.data(), compose.data(), kWidth, kHeight); }
  void Frame() {
    Background();
    Sprites();
    Present();
  }
};

// The SDL2 frame.
struct SdlFrame {
  SDL_Surface* background = nullptr;
  SDL_Surface* compose = nullptr;
  SDL_Surface* screen = nullptr;
  std::vector<SDL_Surface*> sprites;
  std::vector<int> order = DrawOrder();

  SdlFrame() {
    background = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB555);
    compose = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB555);
    screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
    if (!background || !compose || !screen) return;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const WORD v = BackgroundPixel(x, y);
        std::memcpy(static_cast<BYTE*>(background->pixels) + y * background->pitch + 2 * x, &v, 2);
      }
    SDL_SetSurfaceBlendMode(background, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(compose, SDL_BLENDMODE_NONE);
    for (int k = 0; k < 8; ++k) {
      const std::vector<WORD> px = SpritePixels(SpriteColour(k));
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 16, SDL_PIXELFORMAT_RGB555);
      if (!s) return;
      for (int y = 0; y < kSize; ++y)
        std::memcpy(static_cast<BYTE*>(s->pixels) + y * s->pitch, px.data() + y * kSize, 2 * kSize);
      SDL_SetColorKey(s, SDL_TRUE, 0);
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_SetSurfaceRLE(s, 1);
      sprites.push_back(s);
    }
    Frame();  // encodes the RLE forms
  }
  ~SdlFrame() {
    for (SDL_Surface* s : sprites) SDL_FreeSurface(s);
    if (background) SDL_FreeSurface(background);
    if (compose) SDL_FreeSurface(compose);
    if (screen) SDL_FreeSurface(screen);
  }
  bool Ok() const { return background && compose && screen && sprites.size() == 8; }
  void Background() { SDL_BlitSurface(background, nullptr, compose, nullptr); }
  void Sprites() {
    for (int i : order) {
      SDL_Rect at = {SpriteLeft(i), SpriteTop(i), kSize, kSize};
      SDL_BlitSurface(sprites[i % 8], nullptr, compose, &at);
    }
  }
  void Present() { SDL_BlitSurface(compose, nullptr, screen, nullptr); }
  void Frame() {
    Background();
    Sprites();
    Present();
  }
};

// Our sprite pass alone: the 64 blits a redraw does, onto the view's surface.
void OurSprites(Scene& scene) {
  const tagRECT all = *scene.view->GetDisplayRect();
  for (int i : DrawOrder()) {
    CDibData* dib = scene.sprites[i % 8];
    const tagPOINT at = SpriteAt(i);
    tagRECT b;
    dib->GetBounds(b, 0);
    tagRECT r = {b.left + at.x, b.top + at.y, b.right + at.x, b.bottom + at.y};
    r.left = std::max(r.left, all.left);
    r.top = std::max(r.top, all.top);
    r.right = std::min(r.right, all.right);
    r.bottom = std::min(r.bottom, all.bottom);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const tagRECT part = {r.left - at.x, r.top - at.y, r.right - at.x, r.bottom - at.y};
    dib->DibBlt(scene.view, r.left, r.top, part, 0, DROP_TRANSPARENT);
  }
}

// Whether the view's composed frame and SDL's compose surface hold the same
// pixels (bit 15, the opacity bit that SDL's format does not have, left out).
bool SameFrame(Scene& scene, SdlFrame& sdl) {
  scene.view->Display(*scene.view->GetDisplayRect());
  sdl.Frame();
  for (int y = 0; y < kHeight; ++y) {
    const BYTE* ours = scene.view->GetRow((UINT)(kHeight - 1 - y));
    const BYTE* theirs = static_cast<const BYTE*>(sdl.compose->pixels) + y * sdl.compose->pitch;
    for (int x = 0; x < kWidth; ++x) {
      WORD a, b;
      std::memcpy(&a, ours + 2 * x, 2);
      std::memcpy(&b, theirs + 2 * x, 2);
      if ((a ^ b) & 0x7FFF) return false;
    }
  }
  return true;
}

void FullRedraw(benchmark::State& state, bool present, bool frameBuffer) {
  Scene scene(present, frameBuffer);
  const tagRECT all = *scene.view->GetDisplayRect();
  for (auto _ : state) {
    scene.view->Display(all);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 2);
  if (!present || !frameBuffer) return;

  // The frame beside its floor and beside SDL's, in turns.
  Floor floor;
  SdlFrame sdl;
  if (!sdl.Ok()) {
    state.SkipWithError("SDL surfaces could not be made");
    return;
  }
  static bool checked = false;
  if (!checked) {
    if (!SameFrame(scene, sdl)) {
      state.SkipWithError("our composed frame and SDL's differ");
      return;
    }
    checked = true;
  }
  const std::vector<double> t = TimesInTurns(30, 4, {[&] { scene.view->Display(all); }, [&] { floor.Frame(); },
                                              [&] { sdl.Frame(); }, [&] { OurSprites(scene); },
                                              [&] { sdl.Sprites(); }});
  state.counters["full redraw ÷ floor frame"] = t[0] / t[1];
  state.counters["full redraw ÷ SDL2 frame"] = t[0] / t[2];
  state.counters["sprites ÷ SDL2 sprites"] = t[3] / t[4];
}

// The passes of the floor frame alone, and the SDL frame alone.
void BM_FloorFrame(benchmark::State& state) {
  Floor floor;
  for (auto _ : state) {
    floor.Frame();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 2);
}

void BM_SDL2Frame(benchmark::State& state) {
  SdlFrame sdl;
  if (!sdl.Ok()) {
    state.SkipWithError("SDL surfaces could not be made");
    return;
  }
  for (auto _ : state) {
    sdl.Frame();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 2);
}

void BM_FullRedrawFrameBuffer(benchmark::State& state) { FullRedraw(state, true, true); }
void BM_FullRedrawBitBlt(benchmark::State& state) { FullRedraw(state, true, false); }
void BM_FullComposeOnly(benchmark::State& state) { FullRedraw(state, false, false); }

// Every sprite moves by a few pixels, each move its own refresh.
void BM_MoveAllSprites(benchmark::State& state) {
  Scene scene(true, true);
  int frame = 0;
  for (auto _ : state) {
    const int step = (frame++ & 1) ? -3 : 3;
    for (size_t i = 0; i < scene.objects.size(); ++i)
      scene.objects[i]->SetPosition(i & 1 ? step : -step, (i & 2) ? step : -2, 1);
    benchmark::ClobberMemory();
  }
}

// The frame-buffer writer alone: one full 16-bit frame onto a 5-6-5 display,
// beside its floor (the flat loop) and beside the background's floor (one
// copy of the frame) and the sprite pass's floor.
void BM_PresentFrameOnly(benchmark::State& state) {
  std::vector<WORD> surface((size_t)kWidth * kHeight, 0x9CE7), screen(surface.size());
  const DRAWDISPLAY d = {kWidth, kHeight, 2, kWidth * 2, 16, 0x80};
  const GXSOURCE src = {reinterpret_cast<const BYTE*>(surface.data()), kWidth, kHeight, kWidth * 2, 16};
  WORD lookup[256];
  BOOL valid = FALSE;
  auto present = [&] {
    GxWrite16(reinterpret_cast<BYTE*>(screen.data()), d, 0, 0, kWidth, kHeight, src, 0, 0, lookup, &valid, NULL, 0);
  };
  for (auto _ : state) {
    present();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 2);

  Floor floor;
  // The floor also on the writer's own buffers: the same memory, so that
  // where the two frames lie does not count.
  const std::vector<double> t =
      TimesInTurns(30, 4, {present, [&] { floor.Present(); },
                           [&] { viewfloor::Present(screen.data(), surface.data(), kWidth, kHeight); }});
  state.counters["present ÷ floor present"] = t[0] / t[1];
  state.counters["present ÷ same-buffer floor"] = t[0] / t[2];
}

// The passes of a redraw beside their floors: the background (a plain copy
// of the bitmap onto the view) and the sprites.
void BM_PassesBesideFloors(benchmark::State& state) {
  Scene scene(false, false);
  Floor floor;
  const tagRECT all = *scene.view->GetDisplayRect();
  auto background = [&] { scene.background->DibBlt(scene.view, all.left, all.top, all, 0, DROP_COPY); };
  for (auto _ : state) {
    background();
    OurSprites(scene);
    benchmark::ClobberMemory();
  }
  const std::vector<double> t = TimesInTurns(30, 4, 
      {background, [&] { floor.Background(); }, [&] { OurSprites(scene); }, [&] { floor.Sprites(); }});
  state.counters["background ÷ floor"] = t[0] / t[1];
  state.counters["sprites ÷ floor"] = t[2] / t[3];
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<BYTE> a((size_t)kWidth * kHeight * 2, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)a.size());
}

}  // namespace

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_PresentFrameOnly);
BENCHMARK(BM_FullComposeOnly);
BENCHMARK(BM_FullRedrawFrameBuffer);
BENCHMARK(BM_FullRedrawBitBlt);
BENCHMARK(BM_MoveAllSprites);
BENCHMARK(BM_FloorFrame);
BENCHMARK(BM_SDL2Frame);
BENCHMARK(BM_PassesBesideFloors);

int main(int argc, char** argv) {
  // The headless screen unless the caller chose a backend.
  setenv("VANTOREL_BACKEND", "headless", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
