// Sprite blits: 32 x 32 sprites onto a 240 x 320 16-bit surface with the
// library's blitter and with SDL2's SDL_BlitSurface (colour key with RLE
// acceleration, and surface alpha for the 50 % mix), case by case.
//
// Our calls include the clipping a draw object does before each blit (bounds
// placed at the object's position, cut to the view), so both sides pay for
// their clipping. Both views are filled with a value without bit 15 (SDL's
// 5-5-5 arithmetic would carry it into red), and each case checks once that
// our view and SDL's are equal after one blit (bit 15, the opacity bit that
// SDL's format does not have, left out).
//
// Each of our cases also reports, as counters, its time against SDL's blit of
// the same sprite ("÷ SDL2") and, for the coded cases, against the plain form
// ("÷ plain"), all measured in turns in the same run (minima over rounds, so
// that a busy machine disturbs the ratios as little as it can).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <quarrin/dib_obj.h>
#include <quarrin/dib_rec.h>
#include <quarrin/pixel_surface.h>
#include <quarrin/res_file.h>
#include <vt/ext.h>

#include <cstdio>
#include <string>

#include "bench_timing.h"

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
bool IsMirrored(Case c) { return c == kMirrored || c == kMirroredCoded; }
bool IsClipped(Case c) { return c == kClipped || c == kClippedCoded; }
Case PlainForm(Case c) { return IsCoded(c) ? Case(c - 1) : c; }

// The fill of both views: no bit 15.
constexpr uint16_t kFill = 0x0123;

// Our side of a case: the sprite, a view and the blit of a draw object.
struct Ours {
  OurSprite sprite;
  CDibData view;
  WORD flip;
  int px, py;
  explicit Ours(Case c)
      : sprite(SpritePixels(IsBlend(c)), IsCoded(c)),
        view(kViewW, kViewH, 16, nullptr, Ownership::Owned),
        flip(IsMirrored(c) ? 1 : 0),
        // Clipped: half the sprite beyond the left edge.
        px(IsClipped(c) ? -kViewW / 2 : 3),
        py(7) {
    view.DibSet(nullptr, kFill);
  }
  void Blit() { DrawAt(*sprite.dib, view, px, py, flip); }
  uint16_t Pixel(int x, int y) const {  // y from the top
    uint16_t v;
    std::memcpy(&v, view.GetRow(UINT(kViewH - 1 - y)) + 2 * x, 2);
    return v;
  }
};

// SDL's side: the same pixels in an RGB555 surface with colour key 0 and RLE;
// the mirrored case blits a mirrored copy (SDL surfaces have no mirrored blit).
struct Sdl {
  SDL_Surface* sprite = nullptr;
  SDL_Surface* view = nullptr;
  int x = 0, y = 0;
  explicit Sdl(Case c) {
    std::vector<uint16_t> px = SpritePixels(IsBlend(c));
    if (IsMirrored(c))
      for (int r = 0; r < kSprite; ++r)
        for (int k = 0; k < kSprite / 2; ++k) std::swap(px[r * kSprite + k], px[r * kSprite + kSprite - 1 - k]);
    sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, 16, SDL_PIXELFORMAT_RGB555);
    view = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 16, SDL_PIXELFORMAT_RGB555);
    if (!sprite || !view) return;
    for (int r = 0; r < kSprite; ++r)
      std::memcpy(static_cast<BYTE*>(sprite->pixels) + r * sprite->pitch, px.data() + r * kSprite, 2 * kSprite);
    SDL_FillRect(view, nullptr, kFill);
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    if (IsBlend(c)) {
      SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceAlphaMod(sprite, 128);
    } else {
      SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
    }
    SDL_SetSurfaceRLE(sprite, 1);
    x = IsClipped(c) ? -kSprite / 2 : kViewW / 2 + 3 - kSprite / 2;
    y = kViewH / 2 + 7 - kSprite / 2;
  }
  ~Sdl() {
    if (sprite) SDL_FreeSurface(sprite);
    if (view) SDL_FreeSurface(view);
  }
  bool Ok() const { return sprite && view; }
  void Blit() {
    SDL_Rect d = {x, y, kSprite, kSprite};
    SDL_BlitSurface(sprite, nullptr, view, &d);
  }
  uint16_t Pixel(int px, int py) const {
    uint16_t v;
    std::memcpy(&v, static_cast<const BYTE*>(view->pixels) + py * view->pitch + 2 * px, 2);
    return v;
  }
};

// One blit on fresh views of both sides: the same picture.
bool SamePicture(Case c) {
  Ours ours(c);
  Sdl sdl(PlainForm(c));
  if (!sdl.Ok()) return false;
  ours.Blit();
  sdl.Blit();
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x)
      if ((ours.Pixel(x, y) ^ sdl.Pixel(x, y)) & 0x7FFF) return false;
  return true;
}

void BM_Quarrin(benchmark::State& state, Case c) {
  if (!SamePicture(c)) {
    state.SkipWithError("our view and SDL's differ after one blit");
    return;
  }
  Ours ours(c);
  for (auto _ : state) {
    ours.Blit();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());

  // The ratios, in turns: this case, SDL's, and the plain form.
  Sdl sdl(PlainForm(c));
  Ours plain(PlainForm(c));
  sdl.Blit();  // encodes the RLE form
  std::vector<std::function<void()>> fns = {[&] { ours.Blit(); }, [&] { sdl.Blit(); }};
  if (IsCoded(c)) fns.push_back([&] { plain.Blit(); });
  const std::vector<double> t = TimesInTurns(40, 200, fns);
  state.counters["÷ SDL2"] = t[0] / t[1];
  if (IsCoded(c)) state.counters["÷ plain"] = t[0] / t[2];
}

void BM_SDL(benchmark::State& state, Case c) {
  Sdl sdl(c);
  if (!sdl.Ok()) {
    state.SkipWithError("SDL surfaces could not be made");
    return;
  }
  sdl.Blit();  // encodes the RLE form
  for (auto _ : state) {
    sdl.Blit();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- the pack's own pictures ----
//
// Every 16-bit coded bitmap of the shipped resource files as built (the
// framework's shared pictures and each game's), blitted coded, plain (the
// same picture expanded) and by SDL2 (a colour-key surface of its pixels,
// RLE-accelerated), in the four ways of the synthetic cases. The coded rows
// are the file's own; for the same pixels on both sides the transparent,
// mirrored and clipped cases set bit 15 on every non-zero value (opaque) and
// the blended case clears it (half-transparent), which keeps the rows' runs
// as they are. Counters: the mean over the pictures of coded ÷ plain and of
// coded ÷ SDL2, the worst picture's coded ÷ plain (its name beside it in the
// label), how many pictures are coded slower than plain, and the pictures'
// mean run length (pixels per code) and codes per row.

struct Picture {
  std::string name;
  std::vector<BYTE> coded;  // the record's pixel data with bit 15 set as the case needs
  DIBREC rec;
  double pixelsPerCode = 0, codesPerRow = 0;
};

// The record's rows, each value passed through fix; answers FALSE for rows
// that do not parse.
template <typename Fix>
bool FixValues(std::vector<BYTE>& bits, const DIBREC& rec, Fix fix, long* codes, long* pixels) {
  const bool wide = rec.flags & DIBREC_RLE32;
  const size_t table = size_t(rec.height) * (wide ? 4 : 2);
  if (bits.size() < table) return false;
  for (int r = 0; r < rec.height; ++r) {
    size_t at = wide ? kvd::Rd32(bits.data() + 4 * r) : kvd::Rd16(bits.data() + 2 * r);
    int x = 0;
    while (true) {
      if (at >= bits.size()) return false;
      const BYTE c = bits[at++];
      if (c == 0) break;
      const int n = c < 128 ? 1 : c - 128;
      if (at + 2 * size_t(n) > bits.size()) return false;
      for (int k = 0; k < n; ++k, at += 2) kvd::Wr16(bits.data() + at, fix(kvd::Rd16(bits.data() + at)));
      ++*codes;
      x += c < 128 ? c : c - 128;
      *pixels += c < 128 ? c : c - 128;
    }
    (void)x;
  }
  return true;
}

std::vector<Picture> LoadPictures(bool blend) {
  std::vector<Picture> out;
  const char* files[] = {"Zumbrell.kvd", "Nubrane.kvd"};
  for (const char* file : files) {
    const std::string host = std::string(VT_BIN_DIR) + "/" + file;
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath(host.c_str(), path, MAX_PATH)) continue;
    CResfile res;
    if (!res.OpenFile(path, 0)) continue;
    FILE* f = fopen(host.c_str(), "rb");
    if (!f) continue;
    for (UINT id = 0; id < res.GetNumResources(); ++id) {
      if (res.GetRecType(id) != RESTYPE_DIB) continue;
      const UINT size = res.GetRecSize(id);
      std::vector<BYTE> record(size);
      if (size < 10 || fseek(f, long(res.GetRecOffset(id)), SEEK_SET) != 0 ||
          fread(record.data(), 1, size, f) != size)
        continue;
      Picture p;
      p.rec = kvd::ReadDibRec(record.data());
      if (p.rec.bpp != 16 || !(p.rec.flags & DIBREC_RLE) || (p.rec.flags & DIBREC_NOIMAGE)) continue;
      p.coded.assign(record.begin() + 10, record.end());
      long codes = 0, pixels = 0;
      auto fix = [blend](uint16_t v) -> uint16_t {
        if (v == 0) return 0;
        if (!blend) return uint16_t(v | 0x8000);
        return (v & 0x7FFF) ? uint16_t(v & 0x7FFF) : uint16_t(0x0421);
      };
      if (!FixValues(p.coded, p.rec, fix, &codes, &pixels)) continue;
      p.rec.flags = BYTE(p.rec.flags & ~DIBREC_OPAQUE);  // a transparent blit, not a copy
      p.name = std::string(file) + "#" + std::to_string(id) + " (" + std::to_string(p.rec.width) + "x" +
               std::to_string(p.rec.height) + ")";
      p.pixelsPerCode = codes ? double(pixels) / double(codes) : 0;
      p.codesPerRow = double(codes) / double(p.rec.height);
      out.push_back(std::move(p));
    }
    fclose(f);
  }
  return out;
}

// The views the pictures are blitted onto, one per side, shared by all.
struct Views {
  CDibData coded{kViewW, kViewH, 16, nullptr, Ownership::Owned};
  CDibData plain{kViewW, kViewH, 16, nullptr, Ownership::Owned};
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 16, SDL_PIXELFORMAT_RGB555);
  ~Views() {
    if (sdl) SDL_FreeSurface(sdl);
  }
  void Clear() {
    coded.DibSet(nullptr, kFill);
    plain.DibSet(nullptr, kFill);
    if (sdl) SDL_FillRect(sdl, nullptr, kFill);
  }
};

// One picture's three sides for one case.
struct PictureSides {
  std::unique_ptr<CDibData> coded, plain;
  CDibData& view;
  CDibData& plainView;
  SDL_Surface* sprite = nullptr;
  SDL_Surface* sdlView;
  WORD flip;
  int px, py, sx, sy;
  PictureSides(Picture& p, Case c, Views& views)
      : view(views.coded), plainView(views.plain), sdlView(views.sdl), flip(IsMirrored(c) ? 1 : 0),
        px(IsClipped(c) ? -kViewW / 2 : 3), py(7) {
    coded.reset(new CDibData(p.rec, p.coded.data(), Ownership::Borrowed, UINT(p.coded.size())));
    plain.reset(new CDibData(*coded));
    if (!plain->Expand()) return;  // no plain form: the case is skipped like one without SDL2
    const int w = p.rec.width, h = p.rec.height;
    sprite = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB555);
    if (!sprite || !sdlView) return;
    for (int y = 0; y < h; ++y) {
      const BYTE* row = plain->GetRow(UINT(h - 1 - y));
      uint16_t* to = reinterpret_cast<uint16_t*>(static_cast<BYTE*>(sprite->pixels) + y * sprite->pitch);
      for (int x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, row + 2 * (flip ? w - 1 - x : x), 2);
        to[x] = v;
      }
    }
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    if (IsBlend(c)) {
      SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceAlphaMod(sprite, 128);
    } else {
      SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
    }
    SDL_SetSurfaceRLE(sprite, 1);
    // Where our blit puts the picture's top-left pixel (bounds around its anchor).
    tagRECT b;
    coded->GetBounds(b, flip);
    sx = kViewW / 2 + px + b.left;
    sy = kViewH / 2 + py + b.top;
  }
  ~PictureSides() {
    if (sprite) SDL_FreeSurface(sprite);
  }
  bool Ok() const { return sprite && sdlView && coded->surface && plain->surface; }
  void Coded() { DrawAt(*coded, view, px, py, flip); }
  void Plain() { DrawAt(*plain, plainView, px, py, flip); }
  void Sdl() {
    SDL_Rect d = {sx, sy, sprite->w, sprite->h};
    SDL_BlitSurface(sprite, nullptr, sdlView, &d);
  }
  bool Same() const {
    for (int y = 0; y < kViewH; ++y) {
      const BYTE* a = view.GetRow(UINT(kViewH - 1 - y));
      const BYTE* b = plainView.GetRow(UINT(kViewH - 1 - y));
      const BYTE* s = static_cast<const BYTE*>(sdlView->pixels) + y * sdlView->pitch;
      for (int x = 0; x < kViewW; ++x) {
        uint16_t u, v, w;
        std::memcpy(&u, a + 2 * x, 2);
        std::memcpy(&v, b + 2 * x, 2);
        std::memcpy(&w, s + 2 * x, 2);
        if (u != v || ((u ^ w) & 0x7FFF)) return false;
      }
    }
    return true;
  }
};

void BM_ShippedPictures(benchmark::State& state, Case c) {
  static std::vector<Picture> opaque = LoadPictures(false), half = LoadPictures(true);
  std::vector<Picture>& pictures = IsBlend(c) ? half : opaque;
  if (pictures.empty()) {
    state.SkipWithError("no coded 16-bit pictures in the shipped resource files");
    return;
  }
  Views views;
  std::vector<std::unique_ptr<PictureSides>> sides;
  for (Picture& p : pictures) {
    sides.push_back(std::make_unique<PictureSides>(p, c, views));
    PictureSides& s = *sides.back();
    views.Clear();
    if (!s.Ok()) {
      state.SkipWithError(("cannot set up " + p.name).c_str());
      return;
    }
    s.Coded();
    s.Plain();
    s.Sdl();
    if (!s.Same()) {
      state.SkipWithError(("the coded, plain and SDL2 blits of " + p.name + " differ").c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (auto& s : sides) s->Coded();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sides.size()));
  double sumPlain = 0, sumSdl = 0, worst = 0, perCode = 0, perRow = 0;
  int slower = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < sides.size(); ++i) {
    PictureSides& s = *sides[i];
    const std::vector<double> t = TimesInTurns(8, 20, {[&] { s.Coded(); }, [&] { s.Plain(); }, [&] { s.Sdl(); }});
    const double r = t[0] / t[1];
    sumPlain += r;
    sumSdl += t[0] / t[2];
    slower += r > 1.0;
    if (r > worst) {
      worst = r;
      worstAt = i;
    }
    perCode += pictures[i].pixelsPerCode;
    perRow += pictures[i].codesPerRow;
  }
  const double n = double(sides.size());
  state.counters["pictures"] = n;
  state.counters["÷ plain mean"] = sumPlain / n;
  state.counters["÷ SDL2 mean"] = sumSdl / n;
  state.counters["÷ plain worst"] = worst;
  state.counters["slower than plain"] = slower;
  state.counters["px/code"] = perCode / n;
  state.counters["codes/row"] = perRow / n;
  state.SetLabel("worst " + pictures[worstAt].name);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ShippedPictures, Transparent, kCoded)->Iterations(20);
BENCHMARK_CAPTURE(BM_ShippedPictures, Blend50, kBlendCoded)->Iterations(20);
BENCHMARK_CAPTURE(BM_ShippedPictures, Mirrored, kMirroredCoded)->Iterations(20);
BENCHMARK_CAPTURE(BM_ShippedPictures, Clipped, kClippedCoded)->Iterations(20);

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
