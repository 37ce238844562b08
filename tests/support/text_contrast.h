// Whether a text reads where the screen shows it: the contrast ratio of two
// colours (1 to 21, as the usual guidelines for text on screens measure
// it) and the look at a text's box that the readability checks share: the
// text's own pixels drawn, and every other pixel of the box far enough from
// the text's colour to read the text on.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace vttest {

struct Rgb {
  int r, g, b;
};

// A pixel 0xRRGGBB.
inline Rgb Split(unsigned p) { return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)}; }

// Relative luminance and the contrast ratio of two colours.
inline double Luminance(Rgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
inline double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Small text needs at least this contrast to what lies around it.
constexpr double kReadableContrast = 7.0;

// The pixels of a text's box: those of the text itself (isText: its glyphs
// and their shadow), the others, and the least contrast of those others to
// the text's colour.
struct TextBoxLook {
  int text = 0, other = 0;
  double worst = 21;
};

template <class IsText>
TextBoxLook LookAtTextBox(const std::vector<unsigned>& box, IsText isText, Rgb textColour) {
  TextBoxLook look;
  for (unsigned p : box) {
    if (isText(p)) {
      ++look.text;
    } else {
      ++look.other;
      look.worst = std::min(look.worst, Contrast(Split(p), textColour));
    }
  }
  return look;
}

}  // namespace vttest
