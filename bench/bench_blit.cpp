// Sprite blits: 32 x 32 sprites onto a 240 x 320 16-bit surface with the
// library's blitter and with SDL2's SDL_BlitSurface (colour key with RLE
// acceleration, and surface alpha for the 50 % mix), case by case.
//
// Our calls include the clipping a draw object does before each blit (bounds
// placed at the object's position, cut to the view), so both sides pay for
// their clipping.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <quarrin/dib_obj.h>
#include <quarrin/dib_rec.h>
#include <quarrin/pixel_surface.h>

namespace {

constexpr int kViewW = 240, kViewH = 320, kSprite = 32;

// A disc of radius 15 in a 32 x 32 square, the corners transparent (0). Opaque
// pixels carry bit 15; half-transparent ones (for the mix) do not.
std::vector<uint16_t> SpritePixels(bool half) {
  std::vector<uint16_t> px(kSprite * kSprite, 0);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31;
      if (dx * dx + dy * dy > 31 * 31) continue;
      const uint16_t colour = uint16_t(((x & 31) << 10) | ((y & 31) << 5) | ((x + y) & 31) | 1);
      px[y * kSprite + x] = half ? uint16_t(colour & 0x7FFF) : uint16_t(colour | 0x8000);
    }
  return px;
}

// Coded rows of the sprite (top-down pixels, bottom-up memory rows): runs of
// equal values, literals otherwise, a 16-bit row table.
std::vector<BYTE> CodeRows(const std::vector<uint16_t>& px) {
  std::vector<BYTE> out(2 * kSprite, 0);
  for (int r = 0; r < kSprite; ++r) {
    const uint16_t* row = px.data() + (kSprite - 1 - r) * kSprite;
    kvd::Wr16(out.data() + 2 * r, WORD(out.size()));
    int end = kSprite;
    while (end > 0 && row[end - 1] == 0) --end;
    int x = 0;
    while (x < end) {
      int n = 1;
      while (x + n < end && row[x + n] == row[x] && n < 127) ++n;
      if (n >= 2 || row[x] == 0) {
        out.push_back(BYTE(n));
        out.push_back(BYTE(row[x]));
        out.push_back(BYTE(row[x] >> 8));
        x += n;
        continue;
      }
      int lit = 0;
      while (x + lit < end && lit < 127 && row[x + lit] != 0 &&
             !(x + lit + 1 < end && row[x + lit + 1] == row[x + lit]))
        ++lit;
      if (lit == 0) lit = 1;
      out.push_back(BYTE(128 + lit));
      for (int k = 0; k < lit; ++k) {
        out.push_back(BYTE(row[x + k]));
        out.push_back(BYTE(row[x + k] >> 8));
      }
      x += lit;
    }
    out.push_back(0);
  }
  return out;
}

std::vector<BYTE> PlainRows(const std::vector<uint16_t>& px) {
  std::vector<BYTE> out(2 * kSprite * kSprite);
  for (int r = 0; r < kSprite; ++r)
    std::memcpy(out.data() + 2 * kSprite * r, px.data() + (kSprite - 1 - r) * kSprite, 2 * kSprite);
  return out;
}

struct OurSprite {
  std::vector<BYTE> data;
  std::unique_ptr<CDibData> dib;
  OurSprite(const std::vector<uint16_t>& px, bool coded) {
    data = coded ? CodeRows(px) : PlainRows(px);
    DIBREC rec{kSprite, kSprite, 0, 0, 16, BYTE(coded ? DIBREC_RLE : 0)};
    dib.reset(new CDibData(rec, data.data(), Ownership::Borrowed, UINT(data.size())));
  }
};

// What a draw object at view position (px, py) does: place the bounds, cut
// them to the view, draw the part.
inline void DrawAt(const CDibData& sprite, CDibData& view, int px, int py, WORD flip) {
  tagRECT b;
  sprite.GetBounds(b, flip);
  tagRECT r = {b.left + px, b.top + py, b.right + px, b.bottom + py};
  const tagRECT v = {-kViewW / 2, -kViewH / 2, kViewW / 2, kViewH / 2};
  if (r.left < v.left) r.left = v.left;
  if (r.top < v.top) r.top = v.top;
  if (r.right > v.right) r.right = v.right;
  if (r.bottom > v.bottom) r.bottom = v.bottom;
  if (r.left >= r.right || r.top >= r.bottom) return;
  const tagRECT part = {r.left - px, r.top - py, r.right - px, r.bottom - py};
  sprite.DibBlt(&view, r.left, r.top, part, flip, DROP_TRANSPARENT);
}

enum Case { kPlain, kCoded, kBlend, kBlendCoded, kMirrored, kMirroredCoded, kClipped, kClippedCoded };

bool IsCoded(Case c) { return c == kCoded || c == kBlendCoded || c == kMirroredCoded || c == kClippedCoded; }
bool IsBlend(Case c) { return c == kBlend || c == kBlendCoded; }

void BM_Quarrin(benchmark::State& state, Case c) {
  OurSprite sprite(SpritePixels(IsBlend(c)), IsCoded(c));
  CDibData view(kViewW, kViewH, 16, nullptr, Ownership::Borrowed);
  view.DibSet(nullptr, 0x8123);
  const WORD flip = (c == kMirrored || c == kMirroredCoded) ? 1 : 0;
  // Clipped: half the sprite beyond the left edge.
  const int px = (c == kClipped || c == kClippedCoded) ? -kViewW / 2 : 3, py = 7;
  for (auto _ : state) {
    DrawAt(*sprite.dib, view, px, py, flip);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// SDL: the same pixels in an RGB555 surface with colour key 0 and RLE; the
// mirrored case blits a mirrored copy (SDL surfaces have no mirrored blit).
void BM_SDL(benchmark::State& state, Case c) {
  std::vector<uint16_t> px = SpritePixels(IsBlend(c));
  if (c == kMirrored)
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite / 2; ++x) std::swap(px[y * kSprite + x], px[y * kSprite + kSprite - 1 - x]);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, 16, SDL_PIXELFORMAT_RGB555);
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 16, SDL_PIXELFORMAT_RGB555);
  if (!sprite || !view) {
    state.SkipWithError("SDL surfaces could not be made");
    return;
  }
  for (int y = 0; y < kSprite; ++y)
    std::memcpy(static_cast<BYTE*>(sprite->pixels) + y * sprite->pitch, px.data() + y * kSprite, 2 * kSprite);
  SDL_FillRect(view, nullptr, 0x8123);
  SDL_SetColorKey(sprite, SDL_TRUE, 0);
  if (IsBlend(c)) {
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(sprite, 128);
  } else {
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
  }
  SDL_SetSurfaceRLE(sprite, 1);
  const int x = (c == kClipped) ? -kSprite / 2 : kViewW / 2 + 3 - kSprite / 2;
  const int y = kViewH / 2 + 7 - kSprite / 2;
  SDL_Rect at = {x, y, kSprite, kSprite};
  SDL_BlitSurface(sprite, nullptr, view, &at);  // encodes the RLE form
  for (auto _ : state) {
    SDL_Rect d = {x, y, kSprite, kSprite};
    SDL_BlitSurface(sprite, nullptr, view, &d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(view);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Quarrin, Transparent, kPlain);
BENCHMARK_CAPTURE(BM_Quarrin, TransparentCoded, kCoded);
BENCHMARK_CAPTURE(BM_SDL, Transparent, kPlain);
BENCHMARK_CAPTURE(BM_Quarrin, Blend50, kBlend);
BENCHMARK_CAPTURE(BM_Quarrin, Blend50Coded, kBlendCoded);
BENCHMARK_CAPTURE(BM_SDL, Blend50, kBlend);
BENCHMARK_CAPTURE(BM_Quarrin, Mirrored, kMirrored);
BENCHMARK_CAPTURE(BM_Quarrin, MirroredCoded, kMirroredCoded);
BENCHMARK_CAPTURE(BM_SDL, Mirrored, kMirrored);
BENCHMARK_CAPTURE(BM_Quarrin, Clipped, kClipped);
BENCHMARK_CAPTURE(BM_Quarrin, ClippedCoded, kClippedCoded);
BENCHMARK_CAPTURE(BM_SDL, Clipped, kClipped);

BENCHMARK_MAIN();
