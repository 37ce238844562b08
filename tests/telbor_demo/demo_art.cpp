// The demonstration title's pictures, made by the resource-file writer.
#include <cmath>
#include <vector>

#include "demo.h"
#include "kvd_writer.h"

namespace demo {

namespace {

// An opaque 16-bit pixel (X1R5G5B5, the flag bit set: drawn without blending).
uint32_t Px(unsigned rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Each channel keeps its top five bits, so kSky1 (0x2050A0) gives 4, 10 and 20 and packs to
  // 0x9154. The three bits lost from each channel are why a picture read back is compared with a
  // tolerance.
  return 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

// Blends each 8-bit channel on its own, from a at num 0 to b at num equal to den. A channel going
// from 0x20 to 0x60 at 160 of 319 becomes 32 + 64 * 160 / 319 = 64. num must stay within 0 to den
// and den above 0, or a channel would spill into its neighbour.
unsigned Mix(unsigned a, unsigned b, int num, int den) {
  unsigned out = 0;
  for (int s = 0; s < 24; s += 8) {
    const int ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    out |= static_cast<unsigned>(ca + (cb - ca) * num / den) << s;
  }
  return out;
}

// Pixels lie row by row from the top. A pixel left at the default fill of 0 has the flag bit
// clear, unlike everything Px makes.
struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
  uint32_t& At(int x, int y) { return px[size_t(y) * w + x]; }
  // The right and bottom edges are exclusive and nothing is clipped, so the box must lie inside
  // the picture.
  void Box(int x0, int y0, int x1, int y1, unsigned rgb) {
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) At(x, y) = Px(rgb);
  }
};

// A vertical gradient with hills along the bottom.
Picture Landscape(unsigned top, unsigned bottom, unsigned hills, int phase) {
  Picture p(240, 320);
  for (int y = 0; y < 320; y++)
    for (int x = 0; x < 240; x++) p.At(x, y) = Px(Mix(top, bottom, y, 319));
  for (int x = 0; x < 240; x++) {
    // The wave keeps the crest between rows 232 and 268, so the loop below starts inside the
    // picture; phase slides the hills sideways, which makes the two scenes differ.
    const int crest = 250 + static_cast<int>(18 * std::sin((x + phase) / 23.0));
    for (int y = crest; y < 320; y++) p.At(x, y) = Px(Mix(hills, 0x102010, y - crest, 320 - crest + 1));
  }
  return p;
}

Picture Ball(unsigned rgb, unsigned shine) {
  Picture p(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      const double dx = x - 7.5, dy = y - 7.5;
      // The centre lies between pixels, at 7.5. The limit of 56 leaves out the outermost columns
      // and rows (7.5 squared is already 56.25), and the shine sits two pixels up and left of the
      // centre. Pixels outside the disc stay 0.
      if (dx * dx + dy * dy <= 56) p.At(x, y) = Px((dx + 2) * (dx + 2) + (dy + 2) * (dy + 2) < 6 ? shine : rgb);
    }
  return p;
}

Picture Block(unsigned rgb, unsigned edge) {
  Picture p(14, 14, Px(edge));
  p.Box(2, 2, 12, 12, rgb);
  return p;
}

Picture Button(unsigned face, unsigned light, unsigned dark) {
  Picture p(72, 24, Px(face));
  p.Box(0, 0, 72, 2, light);
  p.Box(0, 0, 2, 24, light);
  // The dark edges are drawn after the light ones and so own the two corners they share. The
  // pushed picture gets its light and dark the other way round from the caller.
  p.Box(0, 22, 72, 24, dark);
  p.Box(70, 0, 72, 24, dark);
  return p;
}

Picture Check(unsigned face, bool mark) {
  Picture p(16, 16, Px(0x303030));
  p.Box(2, 2, 14, 14, face);
  if (mark) p.Box(5, 5, 11, 11, kCheckMark);
  return p;
}

// The enum in demo.h and the file must number the records alike, so the number the writer returns
// is checked. On a mismatch the record has already been added, and the caller gives up the whole
// file.
bool Add(kvd::Writer& w, const Picture& p, unsigned want, std::string* error) {
  kvd::Dib d;
  if (!kvd::MakeDib(p.w, p.h, 0, 0, 16, p.px, false, false, 0, &d, error)) return false;
  if (w.AddDib(d) != want) {
    *error = "record " + std::to_string(want) + " out of order";
    return false;
  }
  return true;
}

uint32_t Id(unsigned index) { return 0x00800000u | (2u << 16) | index; }  // key 0, a bitmap

// A group is written before its frames, so it names records still to come: kBallGroup lists
// 0x00820003 and 0x00820004, and the two Add calls after it must fill exactly those.
bool Group(kvd::Writer& w, unsigned at, unsigned first, unsigned n, std::string* error) {
  std::vector<uint32_t> ids;
  for (unsigned i = 0; i < n; i++) ids.push_back(Id(first + i));
  if (w.AddGroup(ids) != at) {
    *error = "group " + std::to_string(at) + " out of order";
    return false;
  }
  return true;
}

}  // namespace

bool WriteResourceFile(const std::string& folder, std::string* error) {
  kvd::Writer w(16);
  // The order of this chain is the order of the Record enum. The first failure stops it and leaves
  // its own reason in error.
  const bool ok = Add(w, Landscape(kSky1, 0x60B0E0, 0x30A040, 0), kBackground1, error) &&
                  Add(w, Landscape(kGround2, 0xF0C080, 0x806030, 60), kBackground2, error) &&
                  Group(w, kBallGroup, kBall0, 2, error) && Add(w, Ball(kBallColour, 0xFFFFFF), kBall0, error) &&
                  Add(w, Ball(0xF0A020, 0xFFFFC0), kBall1, error) && Group(w, kBlockGroup, kBlock0, 2, error) &&
                  Add(w, Block(0x8040C0, 0x301050), kBlock0, error) && Add(w, Block(0xC040A0, 0x501030), kBlock1, error) &&
                  Group(w, kButtonGroup, kButton0, 3, error) &&
                  Add(w, Button(kButtonFace, 0xFFFFFF, 0x404040), kButton0, error) &&
                  Add(w, Button(kButtonPushed, 0x303030, 0xA0A0A0), kButton1, error) &&
                  Add(w, Button(0x909090, 0xB0B0B0, 0x707070), kButton2, error) &&
                  Group(w, kCheckGroup, kCheck0, 5, error) && Add(w, Check(0xFFFFFF, false), kCheck0, error) &&
                  Add(w, Check(0xB0B0B0, false), kCheck1, error) && Add(w, Check(0x909090, false), kCheck2, error) &&
                  Add(w, Check(0xFFFFFF, true), kCheck3, error) && Add(w, Check(0xB0B0B0, true), kCheck4, error);
  if (!ok) return false;
  Picture panel(200, 220, Px(kPanel));
  panel.Box(0, 0, 200, 3, 0x605040);
  panel.Box(0, 217, 200, 220, 0x605040);
  panel.Box(0, 0, 3, 220, 0x605040);
  panel.Box(197, 0, 200, 220, 0x605040);
  // The title bar fills the space inside the three-pixel frame, so it must not start at 0.
  panel.Box(3, 3, 197, 26, 0x405080);
  if (!Add(w, panel, kDialog, error)) return false;
  return w.WriteFile(folder + "/" + kResFileName, error);
}

}  // namespace demo
