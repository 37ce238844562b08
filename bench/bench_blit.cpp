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

// ---- the shipped pictures ----
//
// Every 16-bit picture of every shipped resource file as built and as
// shipped (no pixel changed): a coded picture blitted coded and plain (the
// same picture expanded), a plain one as it is, beside SDL2, unmirrored and
// mirrored, each picture in the middle of the view as a draw object puts it.
// SDL2's side is what an SDL program would do for the same picture: its
// opaque pixels in a colour-key surface (RLE-accelerated), its
// half-transparent ones in a second such surface with surface alpha 128 (the
// 50 % mix), a plain picture without transparency (DIBREC_OPAQUE) as a plain
// copy; a mirrored picture is a mirrored copy of the pixels. Each picture is
// checked once to give the same view on every side.
//
// The pictures' sides take turns, picture by picture (bench_timing.h); a
// round is all pictures once, and the file's ratio in a round is the sum of
// the sides' least times over its pictures. Counters: the least and the
// median ratio over the rounds for the coded pictures coded ÷ SDL2 and plain
// ÷ SDL2, for the plain pictures ÷ SDL2, the worst picture's coded and plain
// ratios (named in the label), the pictures of each kind and the machine's
// load (the one-minute mean of runnable tasks, /proc/loadavg) at the start.

struct Picture {
  std::string name;
  DIBREC rec;
  std::vector<BYTE> bits;  // the record's pixel data as it is in the file
};

// The 16-bit pictures of a shipped file (the bitmaps that draw something).
std::vector<Picture> FilePictures(const char* file) {
  std::vector<Picture> out;
  const std::string host = std::string(VT_BIN_DIR) + "/" + file;
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath(host.c_str(), path, MAX_PATH)) return out;
  CResfile res;
  if (!res.OpenFile(path, 0)) return out;
  FILE* f = fopen(host.c_str(), "rb");
  if (!f) return out;
  for (UINT id = 0; id < res.GetNumResources(); ++id) {
    if (res.GetRecType(id) != RESTYPE_DIB) continue;
    const UINT size = res.GetRecSize(id);
    std::vector<BYTE> record(size);
    if (size < 10 || fseek(f, long(res.GetRecOffset(id)), SEEK_SET) != 0 || fread(record.data(), 1, size, f) != size)
      continue;
    Picture p;
    p.rec = kvd::ReadDibRec(record.data());
    if (p.rec.bpp != 16 || (p.rec.flags & DIBREC_NOIMAGE)) continue;
    p.bits.assign(record.begin() + 10, record.end());
    p.name = std::string(file) + "#" + std::to_string(id) + " (" + std::to_string(p.rec.width) + "x" +
             std::to_string(p.rec.height) + ")";
    out.push_back(std::move(p));
  }
  fclose(f);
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

// One picture's sides: coded (coded pictures only), plain, and SDL2's one or
// two surfaces.
struct PictureSides {
  std::unique_ptr<CDibData> coded, plain;
  Views& views;
  std::vector<SDL_Surface*> sdl;
  WORD flip;
  int px = 0, py = 0;
  SDL_Rect at = {};
  bool ok = false;

  PictureSides(Picture& p, bool mirrored, Views& v) : views(v), flip(mirrored ? 1 : 0) {
    const bool rle = (p.rec.flags & DIBREC_RLE) != 0;
    std::unique_ptr<CDibData> dib(new CDibData(p.rec, p.bits.data(), Ownership::Borrowed, UINT(p.bits.size())));
    if (!dib->surface) return;
    if (rle) {
      plain.reset(new CDibData(*dib));
      if (!plain->Expand()) return;
      coded = std::move(dib);
    } else {
      plain = std::move(dib);
    }
    // In the middle of the view: the bounds' centre at the view's origin.
    tagRECT b;
    plain->GetBounds(b, flip);
    px = -(b.left + b.right) / 2;
    py = -(b.top + b.bottom) / 2;
    at = {kViewW / 2 + px + b.left, kViewH / 2 + py + b.top, int(b.right - b.left), int(b.bottom - b.top)};
    // SDL2's surfaces: the opaque pixels, then the half-transparent ones (or
    // every pixel as a copy for a picture without transparency).
    const int w = p.rec.width, h = p.rec.height;
    const bool copy = (p.rec.flags & DIBREC_OPAQUE) != 0;
    for (int part = 0; part < (copy ? 1 : 2); ++part) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB555);
      if (!s) return;
      sdl.push_back(s);
      bool any = false;
      for (int y = 0; y < h; ++y) {
        const BYTE* row = plain->GetRow(UINT(h - 1 - y));
        uint16_t* to = reinterpret_cast<uint16_t*>(static_cast<BYTE*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
          uint16_t v;
          std::memcpy(&v, row + 2 * (flip ? w - 1 - x : x), 2);
          const bool half = v != 0 && !(v & 0x8000);
          if (!copy && half != (part == 1)) v = 0;
          to[x] = v;
          any = any || v != 0;
        }
      }
      if (!any && !copy && part == 1) {
        SDL_FreeSurface(s);
        sdl.pop_back();
        continue;
      }
      if (!copy) SDL_SetColorKey(s, SDL_TRUE, 0);
      if (part == 1) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(s, 128);
      } else {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      }
      if (!copy) SDL_SetSurfaceRLE(s, 1);
    }
    ok = views.sdl != nullptr;
  }
  ~PictureSides() {
    for (SDL_Surface* s : sdl) SDL_FreeSurface(s);
  }
  void Coded() { DrawAt(*coded, views.coded, px, py, flip); }
  void Plain() { DrawAt(*plain, views.plain, px, py, flip); }
  void Sdl() {
    for (SDL_Surface* s : sdl) {
      SDL_Rect d = at;
      SDL_BlitSurface(s, nullptr, views.sdl, &d);
    }
  }
  // One blit of each side on fresh views: the same view (SDL2's without bit
  // 15, which its format does not keep).
  bool Same() {
    views.Clear();
    if (coded) Coded();
    Plain();
    Sdl();
    for (int y = 0; y < kViewH; ++y) {
      const BYTE* a = views.coded.GetRow(UINT(kViewH - 1 - y));
      const BYTE* b = views.plain.GetRow(UINT(kViewH - 1 - y));
      const BYTE* s = static_cast<const BYTE*>(views.sdl->pixels) + y * views.sdl->pitch;
      for (int x = 0; x < kViewW; ++x) {
        uint16_t u, v, w;
        std::memcpy(&u, a + 2 * x, 2);
        std::memcpy(&v, b + 2 * x, 2);
        std::memcpy(&w, s + 2 * x, 2);
        if ((coded && u != v) || ((v ^ w) & 0x7FFF)) return false;
      }
    }
    return true;
  }
};

void BM_ShippedFile(benchmark::State& state, const char* file, bool mirrored) {
  const double load = MachineLoad();
  std::vector<Picture> pictures = FilePictures(file);
  Views views;
  std::vector<std::unique_ptr<PictureSides>> sides;
  int codedCount = 0, plainCount = 0;
  for (Picture& p : pictures) {
    sides.push_back(std::make_unique<PictureSides>(p, mirrored, views));
    PictureSides& s = *sides.back();
    if (!s.ok) {
      state.SkipWithError(("cannot set up " + p.name).c_str());
      return;
    }
    if (!s.Same()) {
      state.SkipWithError(("the blits of " + p.name + " differ between the sides").c_str());
      return;
    }
    (s.coded ? codedCount : plainCount)++;
  }
  state.counters["load"] = load;
  state.counters["coded pictures"] = codedCount;
  state.counters["plain pictures"] = plainCount;
  for (auto _ : state) {
    for (auto& s : sides) s->coded ? s->Coded() : s->Plain();
    benchmark::ClobberMemory();
  }
  if (sides.empty()) return;  // a file of sounds only
  state.SetItemsProcessed(state.iterations() * int64_t(sides.size()));
  constexpr int kRounds = 7;
  std::vector<double> codedSdl, plainSdl, copySdl;
  std::vector<double> worstCoded(sides.size(), 1e30), worstPlain(sides.size(), 1e30);
  for (int round = 0; round < kRounds; ++round) {
    double coded = 0, codedPlain = 0, codedSdlSum = 0, copy = 0, copySdlSum = 0;
    for (size_t i = 0; i < sides.size(); ++i) {
      PictureSides& s = *sides[i];
      // About 20 µs a turn on the small pictures, one blit on a full screen.
      const int calls = std::max(1, 20000 / std::max(40, int(pictures[i].rec.width) * pictures[i].rec.height / 4));
      if (s.coded) {
        const std::vector<double> t = TimesInTurns(3, calls, {[&] { s.Coded(); }, [&] { s.Plain(); }, [&] { s.Sdl(); }});
        coded += t[0];
        codedPlain += t[1];
        codedSdlSum += t[2];
        worstCoded[i] = std::min(worstCoded[i], t[0] / t[2]);
        worstPlain[i] = std::min(worstPlain[i], t[1] / t[2]);
      } else {
        const std::vector<double> t = TimesInTurns(3, calls, {[&] { s.Plain(); }, [&] { s.Sdl(); }});
        copy += t[0];
        copySdlSum += t[1];
      }
    }
    if (codedSdlSum > 0) {
      codedSdl.push_back(coded / codedSdlSum);
      plainSdl.push_back(codedPlain / codedSdlSum);
    }
    if (copySdlSum > 0) copySdl.push_back(copy / copySdlSum);
  }
  auto report = [&state](const char* name, const std::vector<double>& v) {
    if (v.empty()) return;
    state.counters[std::string(name) + " min"] = *std::min_element(v.begin(), v.end());
    state.counters[std::string(name) + " median"] = Median(v);
  };
  report("coded ÷ SDL2", codedSdl);
  report("plain ÷ SDL2", plainSdl);
  report("opaque plain ÷ SDL2", copySdl);
  // The worst pictures (their least ratios over the rounds).
  size_t wc = 0, wp = 0;
  for (size_t i = 0; i < sides.size(); ++i) {
    if (!sides[i]->coded) continue;
    if (worstCoded[i] > worstCoded[wc] || !sides[wc]->coded) wc = i;
    if (worstPlain[i] > worstPlain[wp] || !sides[wp]->coded) wp = i;
  }
  if (codedCount) {
    state.counters["worst coded ÷ SDL2"] = worstCoded[wc];
    state.counters["worst plain ÷ SDL2"] = worstPlain[wp];
    state.SetLabel("worst coded " + pictures[wc].name + ", worst plain " + pictures[wp].name);
  }
}

// The shipped resource files: the shared ones and each game's.
constexpr const char* kShippedFiles[] = {"Zumbrell.kvd", "ZumbrellFX.kvd", "Nubrane.kvd",   "NubraneFX.kvd",
                                         "Dravolet.kvd", "DravoletFX.kvd", "Merrivane.kvd", "MerrivaneFX.kvd",
                                         "Olsmere.kvd",  "OlsmeFX.kvd",    "Gantrell.kvd",  "GantrFX.kvd"};

const bool kRegistered = [] {
  for (const char* file : kShippedFiles)
    for (bool mirrored : {false, true})
      benchmark::RegisterBenchmark((std::string("BM_Shipped/") + file + (mirrored ? "/mirrored" : "")).c_str(),
                                   [file, mirrored](benchmark::State& st) { BM_ShippedFile(st, file, mirrored); })
          ->Iterations(10)
          ->Unit(benchmark::kMicrosecond);
  return true;
}();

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
