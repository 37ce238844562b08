// The draw view's frame: a full redraw of a 240 x 320 view holding a
// background and 64 run-length-coded 32 x 32 sprites, a frame in which all 64
// sprites move by a few pixels, and a plain copy of one full frame (the
// physical limit).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <quarrin/dib_obj.h>
#include <quarrin/draw_dib.h>
#include <quarrin/draw_view.h>
#include <quarrin/gx_output.h>
#include <quarrin/mem.h>

namespace {

constexpr int kWidth = 240, kHeight = 320, kSprites = 64, kSize = 32;

// A 32 x 32 coded sprite: a filled disc, transparent around it.
CDibData* MakeSprite(WORD colour) {
  std::vector<BYTE> rows;
  std::vector<WORD> table;
  for (int y = 0; y < kSize; ++y) {
    table.push_back(0);  // filled in below, offsets after the table
    const int dy = 2 * y - (kSize - 1);
    int half = 0;
    while (half < kSize / 2 && 4 * half * half + dy * dy <= (kSize - 1) * (kSize - 1)) ++half;
    const int gap = kSize / 2 - half;
    table.back() = (WORD)rows.size();
    if (gap) {
      rows.push_back((BYTE)gap);
      rows.push_back(0);
      rows.push_back(0);
    }
    for (int left = 2 * half; left > 0;) {
      const int n = left > 127 ? 127 : left;
      rows.push_back((BYTE)(128 + n));
      for (int i = 0; i < n; ++i) {
        const WORD v = (WORD)(colour ^ (i & 7));
        rows.push_back((BYTE)v);
        rows.push_back((BYTE)(v >> 8));
      }
      left -= n;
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
        background->DibSet((UINT)x, (UINT)y, 16, 16, (((x + y) / 16) & 1) ? 0x8C63u : 0x9CE7u);
    view->SetBackground(background, 1, 0);
    for (int i = 0; i < 8; ++i) sprites.push_back(MakeSprite((WORD)(0x8000 | (i * 0x0C63))));
    view->SetResProc(&SpriteProc, &sprites);
    for (int i = 0; i < kSprites; ++i) {
      CDrawDib* d = new CDrawDib(view, i % 4);
      tagPOINT at = {-100 + (i % 8) * 28, -140 + (i / 8) * 36};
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

void FullRedraw(benchmark::State& state, bool present, bool frameBuffer) {
  Scene scene(present, frameBuffer);
  const tagRECT all = *scene.view->GetDisplayRect();
  for (auto _ : state) {
    scene.view->Display(all);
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

// The frame-buffer writer alone: one full 16-bit frame onto a 5-6-5 display.
void BM_PresentFrameOnly(benchmark::State& state) {
  std::vector<WORD> surface((size_t)kWidth * kHeight, 0x9CE7), screen(surface.size());
  const DRAWDISPLAY d = {kWidth, kHeight, 2, kWidth * 2, 16, 0x80};
  const GXSOURCE src = {reinterpret_cast<const BYTE*>(surface.data()), kWidth, kHeight, kWidth * 2, 16};
  WORD lookup[256];
  BOOL valid = FALSE;
  for (auto _ : state) {
    GxWrite16(reinterpret_cast<BYTE*>(screen.data()), d, 0, 0, kWidth, kHeight, src, 0, 0, lookup, &valid, NULL, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 2);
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

int main(int argc, char** argv) {
  // The headless screen unless the caller chose a backend.
  setenv("VANTOREL_BACKEND", "headless", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
