// Fonts and text: resolution to the installed Liberation Sans, metrics,
// extents, DrawTextW layout and rendering without anti-aliasing.
#include <gtest/gtest.h>

#include <string>

#include "test_gdi_support.h"

using gditest::Depth;
using gditest::Dib;

namespace {

class GdiText : public ::testing::Test {
 protected:
  void SetUp() override {
    dib_ = std::make_unique<Dib>(120, 60, Depth::Index8);
    dib_->Clear(0);
    font_ = MakeFont(u"Arial", -12);
    old_ = SelectObject(dc(), font_);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(dc(), LF_FACESIZE, face);
    ASSERT_EQ(std::u16string(face), u"Liberation Sans")
        << "the font \"Liberation Sans\" is missing: install the Debian package fonts-liberation "
           "(scripts/setup.sh does)";
  }
  void TearDown() override {
    SelectObject(dc(), old_);
    EXPECT_TRUE(DeleteObject(font_));
  }
  static HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL) {
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
  }
  HDC dc() const { return dib_->dc(); }
  SIZE Extent(const char16_t* s) {
    SIZE sz = {};
    int n = 0;
    while (s[n]) ++n;
    EXPECT_TRUE(GetTextExtentPoint32W(dc(), s, n, &sz));
    return sz;
  }
  // Ink of text drawn in black (index 1) on white.
  RECT Ink(const char16_t* s, RECT r, UINT format) {
    dib_->Clear(0);
    SetTextColor(dc(), RGB(0, 0, 0));
    SetBkMode(dc(), TRANSPARENT);
    DrawTextW(dc(), s, -1, &r, format);
    return dib_->BoxOf(1);
  }

  std::unique_ptr<Dib> dib_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(GdiText, MetricsAndExtentsOfLiberationSans) {
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
  // 12-pixel characters: Liberation Sans's ascent and descent at that size.
  EXPECT_EQ(tm.tmAscent, 11);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  struct Case {
    const char16_t* text;
    LONG cx;
  };
  const Case cases[] = {{u"Hello, World", 67}, {u"Score 12", 49}, {u"iiii", 12}, {u"", 0}};
  for (const Case& c : cases) {
    SIZE a = Extent(c.text), b = Extent(c.text);
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, 14);
    if (c.cx >= 0) {
      EXPECT_EQ(a.cx, c.cx);
    }
  }
  // The same face and size through another font object measures the same.
  HFONT again = MakeFont(u"arial", -12);
  HGDIOBJ prev = SelectObject(dc(), again);
  SIZE other = Extent(u"Hello, World");
  SelectObject(dc(), prev);
  EXPECT_TRUE(DeleteObject(again));
  EXPECT_EQ(other.cx, Extent(u"Hello, World").cx);
  // A positive height is the cell height.
  HFONT cell = MakeFont(u"Tahoma", 16, FW_BOLD);
  prev = SelectObject(dc(), cell);
  ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GT(Extent(u"Hello, World").cx, 0);
  SelectObject(dc(), prev);
  EXPECT_TRUE(DeleteObject(cell));
}

TEST_F(GdiText, ItalicAndUnderlineFontsChangeTheInk) {
  const RECT area = {0, 0, 120, 60};
  const RECT roman = Ink(u"IIII", area, DT_LEFT | DT_NOPREFIX);
  const RECT plain = Ink(u"ace", area, DT_LEFT | DT_NOPREFIX);
  ASSERT_LT(roman.left, roman.right);

  LOGFONTW lf = {};
  lf.lfHeight = -12;
  lf.lfItalic = TRUE;
  const char16_t face[] = u"Arial";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT italic = CreateFontIndirectW(&lf);
  HGDIOBJ prev = SelectObject(dc(), italic);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
  EXPECT_EQ(tm.tmItalic, 1);
  const RECT slanted = Ink(u"IIII", area, DT_LEFT | DT_NOPREFIX);
  // Upright strokes lean: the same letters cover more columns, on the same rows.
  EXPECT_GT(slanted.right - slanted.left, roman.right - roman.left);
  EXPECT_EQ(slanted.top, roman.top);
  EXPECT_EQ(slanted.bottom, roman.bottom);
  SelectObject(dc(), prev);
  EXPECT_TRUE(DeleteObject(italic));

  lf.lfItalic = FALSE;
  lf.lfUnderline = TRUE;
  HFONT underlined = CreateFontIndirectW(&lf);
  prev = SelectObject(dc(), underlined);
  ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
  EXPECT_EQ(tm.tmUnderlined, 1);
  const SIZE extent = Extent(u"ace");
  const RECT lined = Ink(u"ace", area, DT_LEFT | DT_NOPREFIX);
  // A line below the letters, under the whole advance of the text.
  EXPECT_GT(lined.bottom, plain.bottom);
  EXPECT_EQ(lined.top, plain.top);
  EXPECT_EQ(lined.left, 0);
  EXPECT_EQ(lined.right, extent.cx);
  for (int x = 0; x < extent.cx; ++x) EXPECT_EQ(dib_->At(x, lined.bottom - 1), 1u) << x;
  SelectObject(dc(), prev);
  EXPECT_TRUE(DeleteObject(underlined));
}

TEST_F(GdiText, CalcRectOfTwoLines) {
  SIZE hello = Extent(u"Hello"), world = Extent(u"Wide world");
  RECT r = {5, 7, 5, 7};
  int h = DrawTextW(dc(), u"Hello\r\nWide world", -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  EXPECT_EQ(h, 28);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.right, 5 + std::max(hello.cx, world.cx));
  EXPECT_EQ(r.bottom, 7 + 28);
  // Single line: the line break is no break.
  r = RECT{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(dc(), u"a\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), 14);
  EXPECT_EQ(r.right, Extent(u"ab").cx);
  // Word breaks keep lines within the width.
  r = RECT{0, 0, Extent(u"one two").cx, 0};
  EXPECT_EQ(DrawTextW(dc(), u"one two three", -1, &r, DT_CALCRECT | DT_WORDBREAK), 28);
  r = RECT{0, 0, 1, 0};
  EXPECT_EQ(DrawTextW(dc(), u"one two three", -1, &r, DT_CALCRECT | DT_WORDBREAK), 42);
  EXPECT_EQ(r.right, Extent(u"three").cx);
  // Tabs expand to stops eight average widths apart.
  TEXTMETRICW tm;
  GetTextMetricsW(dc(), &tm);
  r = RECT{0, 0, 0, 0};
  DrawTextW(dc(), u"\tx", -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + Extent(u"x").cx);
  // The prefix character takes no room; "&&" is one &.
  r = RECT{0, 0, 0, 0};
  DrawTextW(dc(), u"&Go &&", -1, &r, DT_CALCRECT);
  EXPECT_EQ(r.right, Extent(u"Go &").cx);
}

TEST_F(GdiText, DrawTextPlacesAndClips) {
  RECT box = {10, 10, 110, 40};
  SIZE sz = Extent(u"Mid");
  RECT left = Ink(u"Mid", box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  RECT centre = Ink(u"Mid", box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  RECT right = Ink(u"Mid", box, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
  ASSERT_LT(left.left, left.right) << "no ink drawn";
  EXPECT_GE(left.left, 10);
  EXPECT_LT(left.left, 13);
  EXPECT_EQ(centre.left - left.left, (100 - sz.cx) / 2);
  EXPECT_EQ(right.left - left.left, 100 - sz.cx);
  EXPECT_LE(right.bottom, 40);
  EXPECT_GT(right.top, centre.top);
  // Every pixel is either the background or the text colour: no anti-aliasing.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_LE(dib_->At(x, y), 1u);
  // Clipped to the rectangle unless told otherwise.
  RECT small = {10, 10, 14, 40};
  RECT clipped = Ink(u"Mid", small, DT_LEFT);
  EXPECT_LE(clipped.right, 14);
  RECT free = Ink(u"Mid", small, DT_LEFT | DT_NOCLIP);
  EXPECT_GT(free.right, 14);
  // An opaque background fills the text's cells.
  dib_->Clear(0);
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), RGB(255, 0, 0));
  RECT r = box;
  DrawTextW(dc(), u"Mid", -1, &r, DT_LEFT);
  RECT paper = dib_->BoxOf(2);
  EXPECT_EQ(paper.left, 10);
  EXPECT_EQ(paper.top, 10);
  EXPECT_EQ(paper.bottom, 24);
  EXPECT_EQ(paper.right, 10 + sz.cx);
}

TEST_F(GdiText, PrefixUnderlinesTheNextCharacter) {
  RECT box = {0, 0, 120, 30};
  Ink(u"&Go", box, DT_LEFT);
  std::string marked = dib_->Art({{0, '.'}, {1, '#'}});
  Ink(u"Go", box, DT_LEFT);
  std::string plain = dib_->Art({{0, '.'}, {1, '#'}});
  EXPECT_NE(marked, plain);
  // Only rows below the baseline differ, and only under the G.
  SIZE g = Extent(u"G");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      char a = marked[size_t(y) * 121 + x], b = plain[size_t(y) * 121 + x];
      if (a != b) {
        EXPECT_GE(y, 11) << x << "," << y;
        EXPECT_LT(x, g.cx) << x << "," << y;
      }
    }
  Ink(u"A&&B", box, DT_LEFT);
  std::string doubled = dib_->Art({{0, '.'}, {1, '#'}});
  Ink(u"A&B", box, DT_LEFT | DT_NOPREFIX);
  EXPECT_EQ(doubled, dib_->Art({{0, '.'}, {1, '#'}}));
}

TEST_F(GdiText, DeletingASelectedFontIsRefused) {
  HFONT f = MakeFont(u"Arial", -20);
  HGDIOBJ prev = SelectObject(dc(), f);
  EXPECT_EQ(prev, font_);
  EXPECT_FALSE(DeleteObject(f));
  SIZE big = Extent(u"Hello");  // still usable
  SelectObject(dc(), prev);
  EXPECT_GT(big.cx, Extent(u"Hello").cx);
  EXPECT_TRUE(DeleteObject(f));
}

}  // namespace
