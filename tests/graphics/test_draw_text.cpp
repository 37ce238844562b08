// Text draw objects and the text markup: the parser's items, measuring,
// alignment, and the pixels drawn at 8 and 16 bits.
#include <gtest/gtest.h>

#include <string>

#include <quarrin/draw_text.h>
#include "shape_fixture.h"
#include <quarrin/text_markup.h>

using namespace shapetest;

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const char* Name(WORD kind) {
  static const char* names[] = {"END",  "RUN",    "FACENAME", "HEIGHT",    "COLOR", "BOLD",   "NORMAL",
                                "ITALIC", "UNDERLINE", "TABS", "LEFT", "CENTER", "RIGHT"};
  return kind <= MARKUP_RIGHT ? names[kind] : "?";
}

// The items as text: runs quoted (tab, CR and LF as \t \r \n, the copyright
// sign as (c)), settings as NAME=value or FACENAME:name, the end as a dot.
std::string Describe(const MARKUPBUFFER& b) {
  std::string s;
  for (const MARKUPITEM* it = MarkupFirst(b); it; it = MarkupNext(b, it)) {
    if (!s.empty()) s += ' ';
    if (it->kind == MARKUP_END) {
      s += '.';
    } else if (it->kind == MARKUP_RUN) {
      s += '"';
      for (UINT i = 0; i < it->length; ++i) {
        const WCHAR c = it->Text()[i];
        s += c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == 0xA9 ? "(c)" : std::string(1, char(c));
      }
      s += '"';
    } else if (it->kind == MARKUP_FACENAME) {
      s += "FACENAME:" + std::string(it->Text(), it->Text() + it->length);
    } else {
      s += std::string(Name(it->kind)) + "=" + std::to_string(it->value);
    }
  }
  return s;
}

std::string Parse(const std::u16string& text) {
  MARKUPBUFFER b = {};
  const BOOL ok = MarkupParse(text.c_str(), b);
  std::string s = ok ? Describe(b) : "FAIL";
  MarkupFree(b);
  return s;
}

}  // namespace

TEST(TextMarkup, ParserTable) {
  const std::string a256(256, 'a'), b44(44, 'b');
  const std::string longFace(40, 'F');
  struct {
    std::string text;
    std::string items;
  } cases[] = {
      // The edge case of the two runs.
      {"/BOLD \"Score\" /NORMAL /COLOR:0xFF \"12\"", "BOLD=700 \"Score\" NORMAL=400 COLOR=255 \"12\" ."},
      // Keywords by prefix, in table order, ignoring case.
      {"/B /ce /C:1 /h:12 /i:+1 /u:0X1f /n /l /r /Right /f:\"Sans\"",
       "BOLD=700 CENTER=1 COLOR=1 HEIGHT=12 ITALIC=1 UNDERLINE=31 NORMAL=400 LEFT=0 RIGHT=2 RIGHT=2 FACENAME:Sans ."},
      {"/X", "FAIL"},
      {"/", "FAIL"},
      {"/ BOLD", "FAIL"},
      {"/BOLDER", "FAIL"},
      {"/TABS:8 \"x\"", "TABS=8 \"x\" ."},
      // Numbers: hexadecimal, signed decimal, their limits.
      {"/HEIGHT:-12 /COLOR:0x7FFFFFFF /ITALIC:2147483647", "HEIGHT=-12 COLOR=2147483647 ITALIC=2147483647 ."},
      {"/HEIGHT:-2147483647", "HEIGHT=-2147483647 ."},
      {"/COLOR:0x0000000000000000FF", "COLOR=255 ."},
      {"/HEIGHT:12px", "HEIGHT=12 ."},  // a number ends at the first other character
      {"/HEIGHT:2147483648", "FAIL"},
      {"/HEIGHT:-2147483648", "FAIL"},
      {"/COLOR:0x80000000", "FAIL"},
      {"/COLOR:0xFFFFFFFFFFFFFFFFFFFFFFFF", "FAIL"},
      {"/HEIGHT:99999999999999999999999999", "FAIL"},
      {"/HEIGHT12", "FAIL"},
      {"/HEIGHT:", "FAIL"},
      {"/HEIGHT:-", "FAIL"},
      {"/HEIGHT:x", "FAIL"},
      {"/COLOR:0x", "FAIL"},
      // Escapes.
      {"\"a\\cb\"", "\"a(c)b\" ."},
      {"\"\\t\\r\\n\\\"\\\\\\q\"", "\"\\t\\r\\n\"\\q\" ."},
      {"\"ab\\\n/BOLD", "\"ab\" BOLD=700 ."},  // a backslash before a line end ends the run
      {"\"ab\\", "\"ab\" ."},
      // Runs end at quotes, line ends, Ctrl-Z and the end of the text.
      {"\"abc\n\"d\"", "\"abc\" \"d\" ."},
      {"\"abc\r\"d", "\"abc\" \"d\" ."},
      {"\"abc", "\"abc\" ."},
      {"\"\"", "\"\" ."},
      {"\"a\"\x1A\"b\"", "\"a\" ."},
      {"\"a\x1A\"b\"", "\"a\" \"b\" ."},
      {"\"a\"   \r\n\t ", "\"a\" ."},
      {"", "."},
      {"stray 123 : text \"x\"", "\"x\" ."},
      // A run keeps 256 characters; the rest is read as markup, so the quote
      // that closed the long run opens a new one.
      {"\"" + a256 + b44 + "\"/BOLD", "\"" + a256 + "\" \"/BOLD\" ."},
      {"\"" + a256 + "\"", "\"" + a256 + "\" \"\" ."},
      {"\"" + a256 + b44 + "/X", "FAIL"},
      // Face names.
      {"/FACENAME:\"Arial\" \"x\"", "FACENAME:Arial \"x\" ."},
      {"/FACENAME:\"" + longFace + "\"", "FACENAME:" + longFace.substr(0, 31) + " ."},
      {"/FACENAME:\"\"x\"", "\"x\" ."},  // an empty name: reading goes on after the opening quote
      {"/FACENAME:\"Arial", "."},       // no closing quote: the same
      {"/FACENAME\"Arial\"", "FAIL"},
      {"/FACENAME:Arial", "FAIL"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(U(c.text)), c.items) << c.text;
}

// ---- text objects ----

class TextTest : public ShapeView {
 protected:
  // A text object with an ink colour and a cached 16-pixel Arial.
  void Dress(CDrawText& t, int height = -16) {
    t.fontCache = &fonts;
    t.SetFontInfo(u"Arial", height);
    t.SetTextColor(kInk);
  }
  static int Width(const CDrawText& t) { return t.GetBounds()->right - t.GetBounds()->left; }
  static int Height(const CDrawText& t) { return t.GetBounds()->bottom - t.GetBounds()->top; }
  // The least and greatest x of the ink pixels of box; (1, 0) when none.
  std::pair<int, int> InkColumns(tagRECT box) const {
    int lo = 1, hi = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        if (At(x, y) == Pixel(kInk)) {
          if (lo > hi) lo = hi = x;
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return {lo, hi};
  }
};

TEST_P(TextTest, StringsAreStoredWholeAndFailuresLeaveThemEmpty) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(u"start"));
  Dress(t);
  EXPECT_GT(Width(t), 0);

  std::u16string big(5000, u'x');
  ASSERT_TRUE(t.SetString(big.c_str(), 0));
  EXPECT_EQ(t.layout->buffer.bytes.Size(), 5001u * 2);  // the string and its terminator
  EXPECT_GE(t.layout->buffer.bytes.Capacity(), 5001u * 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(t.layout->buffer.bytes.Data())), big);

  EXPECT_FALSE(t.SetString(nullptr, 0));
  EXPECT_EQ(t.layout->buffer.bytes.Data(), nullptr);
  ASSERT_TRUE(t.SetString(u"abc", 0));
  EXPECT_FALSE(t.SetString(u"\"ok\" /NOPE", 1));
  EXPECT_EQ(t.layout->buffer.bytes.Data(), nullptr);
  EXPECT_FALSE(t.layout->markup);
  EXPECT_EQ(Width(t), 0);
  EXPECT_EQ(Height(t), 0);
}

TEST_P(TextTest, AlignedBoundsBeginOrEndAtThePosition) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(nullptr));
  Dress(t);
  t.SetPosition(100, 50, 0);
  bool sawOdd = false;
  for (int n = 1; n <= 8; ++n) {
    ASSERT_TRUE(t.SetString(std::u16string(size_t(n), u'l').c_str(), 0));
    const int w = Width(t);
    ASSERT_GT(w, 0);
    sawOdd |= (w & 1) != 0;
    t.SetTextAlign(DT_LEFT);
    EXPECT_EQ(t.GetBounds()->left, 100) << "width " << w;
    EXPECT_EQ(Width(t), w);
    t.SetTextAlign(DT_RIGHT);
    EXPECT_EQ(t.GetBounds()->right, 100) << "width " << w;
    t.SetTextAlign(DT_CENTER);
    EXPECT_EQ(t.GetBounds()->right, 100 + w / 2) << "width " << w;
    EXPECT_EQ(Width(t), w);
    // Vertically the box is centred on the position.
    EXPECT_EQ(t.GetBounds()->bottom, 50 + Height(t) / 2);
  }
  EXPECT_TRUE(sawOdd);  // the left edge holds for odd widths too
}

TEST_P(TextTest, TextIsDrawnInsideItsBoundsWithTabsAsMeasured) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(nullptr));
  Dress(t);
  t.SetPosition(-40, 0, 0);
  ASSERT_TRUE(t.SetString(u"\tX", 0));
  CDrawText x(view, 0);
  ASSERT_TRUE(x.Init(nullptr));
  Dress(x);
  ASSERT_TRUE(x.SetString(u"X", 0));
  const int tab = Width(t) - Width(x);
  ASSERT_GT(tab, 0);
  t.Show();
  const tagRECT b = *t.GetBounds();
  const auto cols = InkColumns(*view->GetViewRect());
  ASSERT_LE(cols.first, cols.second);
  // The X stands past the tab stop, where it was measured, and inside the bounds.
  EXPECT_GE(cols.first, b.left + tab);
  EXPECT_LT(cols.second, b.right);
}

TEST_P(TextTest, OpaqueBackgroundFillsTheBounds) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(u"Hi"));
  Dress(t);
  t.SetBkColor(kPaper);
  EXPECT_EQ(t.GetBkColor(), kPaper);
  t.Show();
  tagRECT b = *t.GetBounds();
  // Transparent: the surface shows through around the letters.
  EXPECT_EQ(Count(b, kPaper), 0);
  EXPECT_GT(Count(b, kBack), 0);
  const int ink = Count(b, kInk);
  EXPECT_GT(ink, 0);

  t.SetOpaque(1);
  EXPECT_TRUE(t.IsOpaque());
  t.Update();
  const int area = (b.right - b.left) * (b.bottom - b.top);
  EXPECT_EQ(Count(b, kInk), ink);
  EXPECT_EQ(Count(b, kPaper), area - ink);
  // Nothing beyond the bounds.
  EXPECT_EQ(Count(*view->GetViewRect(), kPaper), area - ink);
}

TEST_P(TextTest, MarkupRunsStackAndSwitchFontAndColour) {
  CDrawText m(view, 0);
  ASSERT_TRUE(m.Init(nullptr));
  Dress(m);
  const std::string colour = std::to_string(kPaper);
  ASSERT_TRUE(m.SetString(U("/BOLD \"Score\" /NORMAL /COLOR:" + colour + " \"12\"").c_str(), 1));
  EXPECT_TRUE(m.layout->measured);
  const MARKUPITEM* score = nullptr;
  const MARKUPITEM* twelve = nullptr;
  for (const MARKUPITEM* it = MarkupFirst(m.layout->buffer); it; it = MarkupNext(m.layout->buffer, it))
    if (it->kind == MARKUP_RUN) (score ? twelve : score) = it;
  ASSERT_TRUE(score && twelve);
  EXPECT_EQ(twelve->box.top, score->box.bottom);  // the second run lies below the first
  EXPECT_EQ(Height(m), twelve->box.bottom - score->box.top);

  // The bold run is wider than the same word in the set-up weight.
  CDrawText plain(view, 0);
  ASSERT_TRUE(plain.Init(nullptr));
  Dress(plain);
  ASSERT_TRUE(plain.SetString(u"Score", 0));
  EXPECT_GT(score->box.right - score->box.left, Width(plain));

  m.Show();
  tagRECT top = score->box, bottom = twelve->box;
  BoxOffset(top, m.GetBounds()->left, m.GetBounds()->top);
  BoxOffset(bottom, m.GetBounds()->left, m.GetBounds()->top);
  EXPECT_GT(Count(top, kInk), 0);
  EXPECT_EQ(Count(top, kPaper), 0);
  EXPECT_GT(Count(bottom, kPaper), 0);
  EXPECT_EQ(Count(bottom, kInk), 0);
}

TEST_P(TextTest, EveryMarkupPassStartsFromTheSetUpFont) {
  // The first run is drawn in the set-up weight on every pass, though the
  // last item of the one before set bold and right alignment.
  CDrawText m(view, 0);
  ASSERT_TRUE(m.Init(nullptr));
  Dress(m);
  ASSERT_TRUE(m.SetString(u"\"W\" /BOLD /RIGHT \"W\"", 1));
  CDrawText w(view, 0);
  ASSERT_TRUE(w.Init(u"W"));
  Dress(w);
  w.SetPosition(30, 0, 0);
  w.Show();
  const int plainInk = Count(*w.GetBounds(), kInk);
  ASSERT_GT(plainInk, 0);
  m.SetPosition(-30, 0, 0);
  m.Show();
  m.Update();
  const MARKUPITEM* first = MarkupFirst(m.layout->buffer);
  ASSERT_EQ(first->kind, MARKUP_RUN);
  tagRECT box = first->box;
  BoxOffset(box, m.GetBounds()->left, m.GetBounds()->top);
  EXPECT_EQ(Count(box, kInk), plainInk);
  EXPECT_EQ(m.font.lfWeight, 0);

  // A plain string set afterwards keeps the object's own alignment.
  ASSERT_TRUE(m.SetString(u"W", 0));
  EXPECT_EQ(m.GetBounds()->left, -30);
}

TEST_P(TextTest, FontChangesRemeasureMarkup) {
  CDrawText m(view, 0);
  ASSERT_TRUE(m.Init(nullptr));
  Dress(m, -10);
  ASSERT_TRUE(m.SetString(u"\"Ab\"", 1));
  const int small = Height(m);
  m.SetFontInfo(u"Arial", -24);
  EXPECT_GT(Height(m), small);
}

TEST_P(TextTest, MeasuringNeedsNoTargetDeviceContext) {
  // The fixture's view presents nowhere, as while the program is inactive;
  // the text measures as it does with a target.
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(nullptr));
  Dress(t);
  ASSERT_TRUE(t.SetString(u"Measure", 0));
  const tagRECT inactive = *t.GetBounds();
  view->SetDC(screen);
  t.SetTextAlign(DT_CENTER);
  t.SetTextAlign(DT_LEFT);
  view->SetDC(NULL);
  EXPECT_GT(inactive.right - inactive.left, 20);
  EXPECT_EQ(t.GetBounds()->right, inactive.right);
  EXPECT_EQ(t.GetBounds()->bottom, inactive.bottom);
}

TEST_P(TextTest, ACopyDrawsNothingUntilGivenAString) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(u"Copy me"));
  Dress(t);
  CDrawObj* copy = t.clone();
  ASSERT_NE(copy, nullptr);
  copy->Show();
  EXPECT_EQ(Count(*view->GetViewRect(), kInk), 0);
  CDrawText* text = static_cast<CDrawText*>(copy);
  text->fontCache = &fonts;
  text->SetTextColor(kInk);
  ASSERT_TRUE(text->SetString(u"Copy me", 0));
  text->Update();
  EXPECT_GT(Count(*view->GetViewRect(), kInk), 0);
  delete copy;
}

TEST_P(TextTest, TextStaysInsideItsClipBox) {
  CDrawText t(view, 0);
  ASSERT_TRUE(t.Init(u"WWWW"));
  Dress(t);
  t.SetOpaque(1);
  t.SetBkColor(kPaper);
  const tagRECT b = *t.GetBounds();
  const tagRECT clip = {b.left + 3, b.top + 2, b.left + 9, b.bottom - 2};
  t.SetClipBox(clip.left, clip.top, clip.right, clip.bottom);
  t.Show();
  const tagRECT all = *view->GetViewRect();
  const int inClip = Count(clip, kInk) + Count(clip, kPaper);
  EXPECT_EQ(inClip, (clip.right - clip.left) * (clip.bottom - clip.top));
  EXPECT_EQ(Count(all, kInk) + Count(all, kPaper), inClip);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextTest, ::testing::Values(8u, 16u),
                         [](const ::testing::TestParamInfo<UINT>& i) { return std::to_string(i.param) + "bpp"; });
