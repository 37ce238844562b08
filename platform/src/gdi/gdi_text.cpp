// Fonts and text: logical fonts resolved through fontconfig to an installed
// face, glyphs rendered by FreeType in one bit per pixel (no anti-aliasing, so
// palette surfaces and tests stay exact), text metrics, extents and DrawTextW.
// Both libraries are opened when the first font is resolved (a run that draws
// no text never loads them); without them text has its cell and no ink.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "gdi/gdi_internal.h"
#include "kernel/host_library.h"
#include "text/unicode.h"

namespace vt::gdi {

namespace {

// Each name is written once here and expanded twice: as a member of FreeTypeApi and as a load step
// in FreeType(). A function added to the list becomes callable through the table in both places at
// once; one left out does not compile when called through the table.
#define VT_FREETYPE_FUNCTIONS(X) \
  X(FT_Init_FreeType) \
  X(FT_New_Face) \
  X(FT_Get_Sfnt_Table) \
  X(FT_Set_Pixel_Sizes) \
  X(FT_Get_Char_Index) \
  X(FT_Load_Glyph) \
  X(FT_GlyphSlot_Embolden) \
  X(FT_GlyphSlot_Oblique) \
  X(FT_Render_Glyph)

// Works like the FreeType list above, expanded into FontconfigApi and into the loader in
// Fontconfig().
#define VT_FONTCONFIG_FUNCTIONS(X) \
  X(FcInitLoadConfigAndFonts) \
  X(FcConfigDestroy) \
  X(FcFini) \
  X(FcPatternCreate) \
  X(FcPatternAddString) \
  X(FcPatternAddInteger) \
  X(FcPatternAddBool) \
  X(FcConfigSubstitute) \
  X(FcDefaultSubstitute) \
  X(FcFontMatch) \
  X(FcPatternDestroy) \
  X(FcPatternGetString) \
  X(FcPatternGetInteger)

struct FreeTypeApi {
  VT_FREETYPE_FUNCTIONS(VT_HOST_FUNCTION_MEMBER)
};
struct FontconfigApi {
  VT_FONTCONFIG_FUNCTIONS(VT_HOST_FUNCTION_MEMBER)
};

// The renderer's and the font chooser's functions, NULL when the library
// cannot be had.
const FreeTypeApi* FreeType() {
  return OpenHostApi<FreeTypeApi>("text output", {"libfreetype.so.6", "libfreetype.so"},
                                  [](HostLibrary& lib, FreeTypeApi& api) { VT_FREETYPE_FUNCTIONS(VT_HOST_FUNCTION_BIND) });
}

const FontconfigApi* Fontconfig() {
  return OpenHostApi<FontconfigApi>("choosing a font", {"libfontconfig.so.1", "libfontconfig.so"},
                                    [](HostLibrary& lib, FontconfigApi& api) { VT_FONTCONFIG_FUNCTIONS(VT_HOST_FUNCTION_BIND) });
}

}  // namespace

struct Glyph {
  // top counts upward from the baseline while screen rows count downward, so bitmap row gy lands
  // at baseline - top + gy. A glyph with no rows still has its advance, which is how a space moves
  // the pen without ink.
  int left = 0, top = 0;  // bitmap origin relative to the pen position on the baseline
  int width = 0, rows = 0;
  int advance = 0;
  std::vector<uint8_t> bits;  // one byte per pixel, 1 = ink
};

// One opened file at one size, shared by all the fonts that CachedFace maps to it. Nothing here
// may depend on a single font's description apart from the fields of tm that GetTextMetricsW
// overwrites.
struct FontFace {
  FT_Face face = nullptr;
  // Set only where the style was asked for and the file itself lacks it; a file that is already
  // bold is not emboldened a second time.
  bool bold = false, italic = false;  // synthesized
  int ppem = 12;
  TEXTMETRICW tm = {};
  int underlinePos = 1, underlineSize = 1;  // below the baseline
  int strikePos = 3, strikeSize = 1;        // above the baseline
  std::u16string family;
  // Filled on demand by Get. References to elements of an unordered_map survive rehashing, so a
  // Glyph& handed out earlier stays valid while other characters are added.
  std::unordered_map<char32_t, Glyph> glyphs;

  const Glyph& Get(char32_t c);
};

namespace {

// The static is initialized once, so a failed start is remembered as NULL and not tried again.
// OpenFace then fails for every font, and callers fall back to metrics without ink.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    const FreeTypeApi* ft = FreeType();
    if (!ft || ft->FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

std::u16string FromAscii(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += char16_t(static_cast<unsigned char>(*s));
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Faces of the handheld that have no font of their own name here: they go to
// the metric-compatible faces (the sans one also for anything unknown).
std::string MapFamily(const std::string& face) {
  static const std::map<std::string, std::string> kAliases = {
      {"", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"system", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},
      {"verdana", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
  };
  // The lookup ignores case, but a name without an alias is returned with its own spelling;
  // CachedFace decides later whether it is installed.
  auto it = kAliases.find(Lower(face));
  return it == kAliases.end() ? face : it->second;
}

struct Match {
  std::string file;
  int index = 0;
  bool bold = false, italic = false;  // the file itself is bold / italic
  std::string family;
};

// The font configuration, loaded once and released when the program ends.
FcConfig* Config() {
  static FcConfig* config = [] {
    const FontconfigApi* fc = Fontconfig();
    FcConfig* c = fc ? fc->FcInitLoadConfigAndFonts() : nullptr;
    // atexit takes a plain function pointer, so the handler cannot capture c and calls Config()
    // again, which by then returns the finished static. The configuration is destroyed before
    // FcFini shuts the library down.
    if (c) std::atexit([] {
      Fontconfig()->FcConfigDestroy(Config());
      Fontconfig()->FcFini();
    });
    return c;
  }();
  return config;
}

// Asks fontconfig for its closest face. A close match is returned even when the requested family
// is not installed, so success here says nothing about the name: the caller has to compare
// out->family. The result is false, with out untouched, when there is no configuration, no match
// or no file name.
bool FindFont(const std::string& family, bool bold, bool italic, Match* out) {
  FcConfig* config = Config();
  if (!config) return false;
  const FontconfigApi* fc = Fontconfig();  // there when the configuration is
  FcPattern* pat = fc->FcPatternCreate();
  if (!pat) return false;
  fc->FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc->FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc->FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fc->FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Matching expects a pattern that has been through both substitutions, first the configuration's
  // rules and then the defaults for whatever is still unset.
  fc->FcConfigSubstitute(config, pat, FcMatchPattern);
  fc->FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = fc->FcFontMatch(config, pat, &res);
  fc->FcPatternDestroy(pat);
  if (!m) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = fc->FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    // The strings belong to the matched pattern and go away with it, so they are copied into out
    // before FcPatternDestroy(m).
    out->file = reinterpret_cast<const char*>(file);
    if (fc->FcPatternGetInteger(m, FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
    if (fc->FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
      out->family = reinterpret_cast<const char*>(fam);
    fc->FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    fc->FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    // The style of the file found, not of the request. A difference between the two is what turns
    // on synthesis in OpenFace and becomes part of the cache key.
    out->bold = weight >= FC_WEIGHT_DEMIBOLD;
    out->italic = slant != FC_SLANT_ROMAN;
  }
  fc->FcPatternDestroy(m);
  return ok;
}

int Round(double v) { return int(std::lround(v)); }

// Opens the face at one pixel size and computes its metrics. The cell height
// is the font's Windows ascent plus descent (OS/2 table) at that size.
FontFace* OpenFace(const Match& m, const LOGFONTW& lf, bool wantBold, bool wantItalic) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  const FreeTypeApi* ft = FreeType();  // there when the library is
  FT_Face face = nullptr;
  if (ft->FT_New_Face(lib, m.file.c_str(), m.index, &face) != 0) return nullptr;
  // upem is a divisor below; the substitute keeps a face that reports no em size from dividing by
  // zero.
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(ft->FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(ft->FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline, while usWinDescent is a positive
  // distance, hence the sign change.
  double desc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
  // The sum is a divisor in the positive height case, so it must be above zero from here on.
  if (asc + desc <= 0) {
    asc = upem * 0.8;
    desc = upem * 0.2;
  }
  int height, ascent, ppem;
  // A positive lfHeight is the whole cell, a negative one the em size, and zero means an em of 12
  // pixels. With upem 1000, ascent 900 and descent 300, lfHeight 24 gives ppem 24 * 1000 / 1200 =
  // 20 and ascent 18; lfHeight -20 gives ppem 20, ascent 18 and height 18 + 6 = 24, the same cell.
  if (lf.lfHeight > 0) {
    height = lf.lfHeight;
    ppem = std::max(1, Round(height * upem / (asc + desc)));
    ascent = Round(height * asc / (asc + desc));
  } else {
    ppem = lf.lfHeight < 0 ? -lf.lfHeight : 12;
    ascent = Round(asc * ppem / upem);
    height = ascent + Round(desc * ppem / upem);
  }
  // Only the glyph size is capped. height and ascent were computed before, so the cell keeps the
  // requested size.
  if (ppem > 1000) ppem = 1000;
  ft->FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));

  auto* f = new FontFace;
  f->face = face;
  f->ppem = ppem;
  f->bold = wantBold && !m.bold;
  f->italic = wantItalic && !m.italic;
  f->family = FromAscii(m.family.c_str());
  double scale = ppem / upem;
  TEXTMETRICW& tm = f->tm;
  tm.tmHeight = height;
  tm.tmAscent = ascent;
  // Taken as the remainder instead of being rounded by itself, so that ascent and descent add up
  // to the height exactly.
  tm.tmDescent = height - ascent;
  tm.tmInternalLeading = std::max(0, height - ppem);
  if (hhea) {
    // The gap is what the hhea line spacing has beyond the cell, in font units. Its Descender is
    // negative, so subtracting it adds the depth. A spacing smaller than the cell yields zero, not
    // a negative leading.
    double gap = (hhea->Ascender - hhea->Descender + hhea->Line_Gap) - (asc + desc);
    tm.tmExternalLeading = std::max(0, Round(gap * scale));
  }
  tm.tmAveCharWidth = std::max(1, Round((os2 ? os2->xAvgCharWidth : upem / 2) * scale));
  tm.tmMaxCharWidth = std::max(1, Round((face->bbox.xMax - face->bbox.xMin) * scale));
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;  // variable pitch, vector, TrueType
  tm.tmCharSet = lf.lfCharSet;
  if (face->underline_thickness) {
    f->underlineSize = std::max(1, Round(face->underline_thickness * scale));
    // Font units point upward, so a position below the baseline is negative and is negated to get
    // a distance downward.
    f->underlinePos = std::max(1, Round(-face->underline_position * scale));
  }
  // Keeps the underline inside the cell, where the next line does not overwrite it. With a descent
  // of 4, position 4 and size 1 the underline would end at 5, so it moves up to position 3.
  if (f->underlinePos + f->underlineSize > tm.tmDescent)
    f->underlinePos = std::max(0, int(tm.tmDescent) - f->underlineSize);
  if (os2 && os2->yStrikeoutSize) {
    f->strikeSize = std::max(1, Round(os2->yStrikeoutSize * scale));
    f->strikePos = std::max(1, Round(os2->yStrikeoutPosition * scale));
  } else {
    f->strikePos = std::max(1, ascent / 3);
  }
  return f;
}

// Faces opened so far, by file, size and synthesis; they stay for the run.
FontFace* CachedFace(const LOGFONTW& lf) {
  static auto* faces = new std::map<std::string, FontFace*>;
  bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  // The name may fill the whole array without a terminator, so the search is bounded by
  // LF_FACESIZE.
  const WCHAR* faceEnd = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0');
  std::string requested = ToUtf8(std::u16string_view(lf.lfFaceName, faceEnd - lf.lfFaceName));
  std::string family = MapFamily(requested);
  Match m;
  bool found = FindFont(family, bold, italic, &m);
  // Unknown faces use the standard sans face, never whatever the machine prefers.
  if (!found || Lower(m.family) != Lower(family)) found = FindFont("Liberation Sans", bold, italic, &m);
  if (!found) return nullptr;
  // The key holds what changes the glyphs or the cell: file, face index, requested height and the
  // two synthesis flags. Weights 600 and 700 both count as bold and therefore share an entry;
  // lfWeight itself, underline and strikeout are left out.
  std::string key = m.file + "|" + std::to_string(m.index) + "|" + std::to_string(lf.lfHeight) + "|" +
                    std::to_string(bold && !m.bold) + std::to_string(italic && !m.italic);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  FontFace* f = OpenFace(m, lf, bold, italic);
  // A face that failed to open is not stored, so another font with the same key tries again. The
  // font that asked keeps its NULL through Resolve.
  if (f) (*faces)[key] = f;
  return f;
}

// Looks the face up on first use and remembers the outcome, including failure: resolved is set
// even when face is NULL, so a font without a face does not repeat the search on each call.
FontFace* Resolve(Font* font) {
  if (!font->resolved) {
    font->face = CachedFace(font->log);
    font->resolved = true;
  }
  return font->face;
}

Font* DCFont(DC* dc) { return dc->st.font ? dc->st.font : SystemFont(); }

// Metrics of a font that could not be opened: the cell only, no ink.
TEXTMETRICW FallbackMetrics(const LOGFONTW& lf) {
  TEXTMETRICW tm = {};
  int h = lf.lfHeight > 0 ? lf.lfHeight : lf.lfHeight < 0 ? -lf.lfHeight : 12;
  tm.tmHeight = h;
  // Four fifths of the cell, rounded down, with the rest as descent: a height of 12 gives 9 and 3.
  tm.tmAscent = h * 4 / 5;
  tm.tmDescent = h - tm.tmAscent;
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmBreakChar = 0x20;
  return tm;
}

// Reads one code point at *i and moves *i past it; the caller makes sure that *i < n. A surrogate
// pair takes two units: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in hex. A surrogate
// without its partner is returned as it is and takes one unit, so the index still advances.
char32_t Next(const char16_t* s, int n, int* i) {
  char32_t c = s[*i];
  ++*i;
  if (c >= 0xD800 && c < 0xDC00 && *i < n && s[*i] >= 0xDC00 && s[*i] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (s[*i] - 0xDC00);
    ++*i;
  }
  return c;
}

// One character of a line to lay out: the code point and whether the prefix
// character asked for it to be underlined.
struct Ch {
  char32_t c;
  bool mark;
};
typedef std::vector<Ch> Line;

// Holds the width rules shared by measuring, wrapping and drawing. All three go through Advance,
// so the widths used for alignment agree with where the pen ends up.
class Layout {
 public:
  Layout(FontFace* face, UINT format) : face_(face), format_(format) {
    // Kept at 1 or more because Advance divides by it, also when there is no face.
    tabWidth_ = face ? 8 * std::max<LONG>(1, face->tm.tmAveCharWidth) : 8;
  }

  // x is the pen position from the start of the line and matters only for tabs, which run to the
  // next multiple of tabWidth_. With stops every 48 pixels, a tab at x = 50 advances (50 / 48 + 1)
  // * 48 - 50 = 46. Without DT_EXPANDTABS a tab has no width, like the other control characters.
  int Advance(char32_t c, int x) {
    if (c == '\t') return (format_ & DT_EXPANDTABS) ? (x / tabWidth_ + 1) * tabWidth_ - x : 0;
    if (c < 0x20 || !face_) return 0;
    return face_->Get(c).advance;
  }

  // x starts at 0 at index from, so tabs in a wrapped piece are measured from that piece's own
  // start, the same way DrawTextW moves its pen.
  int Width(const Line& l, size_t from, size_t to) {
    int x = 0;
    for (size_t i = from; i < to; ++i) x += Advance(l[i].c, x);
    return x;
  }

 private:
  FontFace* face_;
  UINT format_;
  int tabWidth_;
};

bool Space(char32_t c) { return c == ' ' || c == '\t'; }

// Breaks one line into lines no wider than width, at spaces; a word wider
// than the width stands on a line of its own.
void WrapLine(Layout& lay, const Line& src, int width, std::vector<Line>* out) {
  size_t i = 0, n = src.size();
  if (n == 0) {
    out->push_back(Line{});
    return;
  }
  while (i < n) {
    size_t start = i, lastFit = start;
    bool any = false;
    size_t j = i;
    while (j < n) {
      size_t wordEnd = j;
      while (wordEnd < n && !Space(src[wordEnd].c)) ++wordEnd;
      // The first word is accepted whatever its width; without the any test, a word wider than the
      // box would never be consumed.
      if (lay.Width(src, start, wordEnd) > width && any) break;
      any = true;
      lastFit = wordEnd;
      j = wordEnd;
      while (j < n && Space(src[j].c)) ++j;
      if (j == wordEnd && j < n) ++j;  // never stall
    }
    out->push_back(Line(src.begin() + long(start), src.begin() + long(lastFit)));
    i = lastFit;
    while (i < n && Space(src[i].c)) ++i;
  }
}

}  // namespace

// Returns the cached glyph or renders it once. The entry is inserted before loading, so a failure
// leaves an empty glyph behind that is returned from then on without another attempt. A character
// the font does not map gets index 0, the font's missing-glyph shape.
const Glyph& FontFace::Get(char32_t c) {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  Glyph& g = glyphs[c];
  const FreeTypeApi* ft = FreeType();  // there when the face is
  FT_UInt index = ft->FT_Get_Char_Index(face, c);
  if (ft->FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  // Synthesis reshapes the outline, so it has to come between loading and rendering. The advance
  // is read afterwards to include what emboldening adds.
  if (bold) ft->FT_GlyphSlot_Embolden(slot);
  if (italic) ft->FT_GlyphSlot_Oblique(slot);
  // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 650 (10.16 pixels) gives
  // 10 and 672 (10.5) gives 11.
  g.advance = int((slot->advance.x + 32) >> 6);
  if (ft->FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  g.bits.assign(size_t(g.width) * size_t(g.rows), 0);
  for (int y = 0; y < g.rows; ++y) {
    // The slot's bitmap is overwritten by the next load, so it is unpacked into the glyph's own
    // bytes. Rows are pitch bytes apart, which can exceed the width in bytes, and the leftmost
    // pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) g.bits[size_t(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return g;
}

void ReleaseFontFace(Font*) {
  // Faces belong to the face cache and stay for the run.
}

}  // namespace vt::gdi

using namespace vt::gdi;

// Only stores the description. Choosing and opening a face waits for Resolve, so a font that is
// never measured or drawn with costs no search.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  Font* f = new Font;
  f->log = *font;
  Register(f);
  return reinterpret_cast<HFONT>(f);
}

// The color is stored as given; DrawTextW resolves it and converts it to the surface's pixel
// format at drawing time.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.textColor;
  dc->st.textColor = color;
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  return dc ? dc->st.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = color;
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  return dc ? dc->st.bkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  DC* dc = GetDCObject(hdc);
  // 0 can signal failure because neither OPAQUE nor TRANSPARENT has that value.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->st.bkMode;
  dc->st.bkMode = mode;
  return old;
}

int GetBkMode(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  return dc ? dc->st.bkMode : 0;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !metrics) return FALSE;
  Font* font = DCFont(dc);
  FontFace* face = Resolve(font);
  *metrics = face ? face->tm : FallbackMetrics(font->log);
  // A face is shared by every font of its file and size: what the font's own
  // description adds comes from that description.
  const LOGFONTW& lf = font->log;
  // The cached tm carries the description of whichever font opened the face first. If a weight 600
  // font did, a weight 700 font sharing the face would otherwise report 600.
  metrics->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  metrics->tmItalic = lf.lfItalic ? 1 : 0;
  metrics->tmUnderlined = lf.lfUnderline ? 1 : 0;
  metrics->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  metrics->tmCharSet = lf.lfCharSet;
  return TRUE;
}

// Measures one run with format 0: tabs and line breaks add no width, and '&' counts as an ordinary
// character. A NULL text is accepted when count is 0, and cy is the cell height even then.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !size || (count > 0 && !text) || count < 0) return FALSE;
  Font* font = DCFont(dc);
  FontFace* face = Resolve(font);
  TEXTMETRICW tm = face ? face->tm : FallbackMetrics(font->log);
  Layout lay(face, 0);
  int x = 0;
  for (int i = 0; i < count;) x += lay.Advance(Next(text, count, &i), x);
  size->cx = x;
  size->cy = tm.tmHeight;
  return TRUE;
}

// Reports the family of the face actually opened, which can differ from the name asked for. The
// NULL buffer query counts the terminator, the copy does not: for "Liberation Sans" the query
// returns 16, while a buffer of 8 receives "Liberat" and the result is 7.
int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return 0;
  FontFace* f = Resolve(DCFont(dc));
  std::u16string name = f ? f->family : std::u16string();
  if (!face) return int(name.size()) + 1;
  if (count <= 0) return 0;
  int n = std::min<int>(count - 1, int(name.size()));
  std::memcpy(face, name.data(), size_t(n) * sizeof(WCHAR));
  face[n] = 0;
  return n;
}

// Splits the text into paragraphs, wraps them into lines and measures those before anything is
// drawn, so DT_CALCRECT can return early without a drawing target. Without a face the layout still
// runs and gives a height, but no ink.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !rect || !text) return 0;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  Font* font = DCFont(dc);
  FontFace* face = Resolve(font);
  TEXTMETRICW tm = face ? face->tm : FallbackMetrics(font->log);
  Layout lay(face, format);

  // Characters, with the prefix character taken out: "&x" underlines x, "&&" is one &.
  std::vector<Line> paragraphs(1);
  bool single = (format & DT_SINGLELINE) != 0;
  for (int i = 0; i < count;) {
    char32_t c = Next(text, count, &i);
    bool mark = false;
    if (c == '&' && !(format & DT_NOPREFIX)) {
      // A lone '&' at the end of the text has nothing to mark and is dropped.
      if (i >= count) break;
      c = Next(text, count, &i);
      mark = c != '&';
    }
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break. With DT_SINGLELINE the break characters are removed and the
      // text on both sides joins up.
      if (c == '\r' && i < count && text[i] == '\n') ++i;
      if (!single) paragraphs.emplace_back();
      continue;
    }
    paragraphs.back().push_back(Ch{c, mark});
  }
  // The list starts with one paragraph, which would otherwise give empty text the height of a
  // line.
  if (count == 0) paragraphs.clear();

  int boxWidth = rect->right - rect->left;
  std::vector<Line> lines;
  for (const Line& p : paragraphs) {
    if ((format & DT_WORDBREAK) && !single)
      WrapLine(lay, p, boxWidth, &lines);
    else
      lines.push_back(p);
  }
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int total = lineHeight * int(lines.size());
  std::vector<int> widths;
  int maxWidth = 0;
  for (const Line& l : lines) {
    widths.push_back(lay.Width(l, 0, l.size()));
    maxWidth = std::max(maxWidth, widths.back());
  }
  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  if (single && (format & DT_VCENTER))
    y = rect->top + (rect->bottom - rect->top - total) / 2;
  else if (single && (format & DT_BOTTOM))
    y = rect->bottom - total;
  // With vertical alignment the result is the distance from the top of the rectangle to the bottom
  // of the text. In a rectangle 40 high, a line of 20 centered starts at 10 and gives 30; bottom
  // aligned it gives 40. Otherwise it is the text height alone.
  int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y + total - rect->top : total;
  if (lines.empty() || !face) return result;

  Target t;
  if (!MakeTarget(dc, &t)) return 0;
  // Added to logical coordinates to reach surface pixels: the viewport origin plus the target's
  // own offset. The clip rectangle below needs the same shift.
  POINT org = {dc->st.viewport.x + t.ox, dc->st.viewport.y + t.oy};
  if (!(format & DT_NOCLIP)) {
    Region r;
    r.rects = t.clip;
    r.IntersectRect(RECT{rect->left + org.x, rect->top + org.y, rect->right + org.x, rect->bottom + org.y});
    t.clip = std::move(r.rects);
  }
  uint32_t ink = PixelFromRgb(t.s, ResolveColor(dc, dc->st.textColor));
  uint32_t paper = PixelFromRgb(t.s, ResolveColor(dc, dc->st.bkColor));
  for (size_t k = 0; k < lines.size(); ++k, y += lineHeight) {
    const Line& l = lines[k];
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (boxWidth - widths[k]) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - widths[k];
    int sx = x + org.x, sy = y + org.y;
    // Skips lines wholly above or below the surface; y still advances because the loop header does
    // it.
    if (sy >= t.s.height || sy + lineHeight <= 0) continue;
    // The background covers the measured width of the line, not the whole rectangle, and goes down
    // first so the glyphs stay on top.
    if (dc->st.bkMode == OPAQUE)
      for (int r = 0; r < lineHeight; ++r) t.Span(sy + r, sx, sx + widths[k], paper);
    int base = sy + tm.tmAscent;
    int pen = 0;
    for (const Ch& ch : l) {
      int adv = lay.Advance(ch.c, pen);
      // Control characters, tabs included, move the pen but have no glyph drawn.
      if (ch.c >= 0x20) {
        const Glyph& g = face->Get(ch.c);
        for (int gy = 0; gy < g.rows; ++gy) {
          int py = base - g.top + gy;
          if (py < 0 || py >= t.s.height) continue;
          const uint8_t* row = &g.bits[size_t(gy) * g.width];
          // Joins neighboring ink pixels into one span with an exclusive end: a row 0 1 1 0 1
          // draws [1, 3) and [4, 5).
          for (int gx = 0; gx < g.width;) {
            while (gx < g.width && !row[gx]) ++gx;
            int a = gx;
            while (gx < g.width && row[gx]) ++gx;
            if (a < gx) t.Span(py, sx + pen + g.left + a, sx + pen + g.left + gx, ink);
          }
        }
      }
      // The prefix underline covers only this character's advance, while the font's own underline
      // below runs over the whole line, spaces included.
      if (ch.mark)
        for (int r = 0; r < face->underlineSize; ++r) t.Span(base + face->underlinePos + r, sx + pen, sx + pen + adv, ink);
      pen += adv;
    }
    if (font->log.lfUnderline)
      for (int r = 0; r < face->underlineSize; ++r) t.Span(base + face->underlinePos + r, sx, sx + pen, ink);
    if (font->log.lfStrikeOut)
      for (int r = 0; r < face->strikeSize; ++r) t.Span(base - face->strikePos + r, sx, sx + pen, ink);
  }
  t.Finish();
  return result;
}
