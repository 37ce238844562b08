// CDrawText: plain and marked-up text drawn with cached fonts.
#include <quarrin/draw_text.h>

#include <cstdint>
#include <cstring>
#include <new>

#include <quarrin/draw_view.h>
#include <quarrin/gdi_cache.h>
#include <quarrin/mem.h>

namespace {

constexpr UINT kAlignMask = DT_CENTER | DT_RIGHT;

// The font and format a pass over the items works with: each pass (measuring
// or drawing) starts from the object's own settings, so that the first runs
// are drawn as they were measured whatever the last items set.
struct PASS {
  LOGFONTW font;
  UINT format;
};

void SetFace(LOGFONTW& font, const WCHAR* face, UINT length) {
  // The whole name field is cleared: fonts are cached by the bytes of their
  // description, the bytes after the terminator included.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  if (length > kMarkupMaxFace) length = kMarkupMaxFace;
  std::memcpy(font.lfFaceName, face, length * sizeof(WCHAR));
}

// Applies a setting item to the pass; a colour goes to dc when one is given.
void Apply(const MARKUPITEM& item, PASS& pass, HDC colourDC) {
  switch (item.kind) {
    case MARKUP_FACENAME:
      SetFace(pass.font, item.Text(), item.length);
      break;
    case MARKUP_HEIGHT:
      pass.font.lfHeight = item.value;
      break;
    case MARKUP_COLOR:
      if (colourDC) ::SetTextColor(colourDC, COLORREF(item.value));
      break;
    case MARKUP_BOLD:
    case MARKUP_NORMAL:
      pass.font.lfWeight = item.value;
      break;
    case MARKUP_ITALIC:
      pass.font.lfItalic = item.value ? 1 : 0;
      break;
    case MARKUP_UNDERLINE:
      pass.font.lfUnderline = item.value ? 1 : 0;
      break;
    case MARKUP_LEFT:
    case MARKUP_CENTER:
    case MARKUP_RIGHT:
      pass.format = UINT(item.value);
      break;
    default:  // TABS: accepted, no effect
      break;
  }
}

}  // namespace

namespace {
// Characters of a plain string (the buffer holds it with its terminator).
int PlainLength(const MARKUPBUFFER& b) { return b.bytes.Size() >= 2 ? int(b.bytes.Size() / 2 - 1) : 0; }
// The layout record starts zeroed (an empty buffer included).
TEXTLAYOUT* NewLayout() {
  void* block = QuarrinHeap()->Alloc(sizeof(TEXTLAYOUT), TRUE);
  return block ? new (block) TEXTLAYOUT() : nullptr;
}
}  // namespace

CDrawText::CDrawText(CDrawView* view, int level) : CDrawObj(view, level), fontCache(nullptr), font{} {
  layout = NewLayout();
}

CDrawText::CDrawText(const CDrawText& other) : CDrawObj(other), fontCache(nullptr), font{} { layout = NewLayout(); }

CDrawText::~CDrawText() {
  if (layout) {
    layout->~TEXTLAYOUT();
    QuarrinHeap()->Free(layout);
    layout = nullptr;
  }
}

CDrawObj* CDrawText::clone() { return new CDrawText(*this); }

BOOL CDrawText::Init(const WCHAR* text) {
  if (!layout || !CDrawObj::Init()) return FALSE;
  return text ? SetString(text, FALSE) : TRUE;
}

void CDrawText::ClearLayout() {
  MarkupFree(layout->buffer);
  layout->markup = FALSE;
  layout->measured = FALSE;
  layout->box = tagRECT{0, 0, 0, 0};
}

HDC CDrawText::MeasureDC() const {
  CDrawView* view = GetView();
  return view ? view->dc : nullptr;
}

BOOL CDrawText::SetString(const WCHAR* text, int markup) {
  if (!layout) return FALSE;
  ClearLayout();
  BOOL ok = FALSE;
  if (text) {
    if (markup) {
      layout->markup = TRUE;
      ok = MarkupParse(text, layout->buffer);
      if (ok) Measure(MeasureDC());
    } else {
      size_t n = 0;
      while (text[n]) ++n;
      const uint64_t bytes = (uint64_t(n) + 1) * sizeof(WCHAR);
      if (bytes + 100 <= 0xFFFFFFFFu)
        ok = layout->buffer.bytes.Append(reinterpret_cast<const BYTE*>(text), UINT(bytes), UINT(bytes + 100));
    }
    if (!ok) ClearLayout();
  }
  RecalcBounds();
  return ok;
}

void CDrawText::SetFontInfo(const WCHAR* face, int height) {
  UINT n = 0;
  if (face)
    while (n < kMarkupMaxFace && face[n]) ++n;
  SetFace(font, face ? face : u"", n);
  font.lfHeight = height;
  // Marked-up text was measured with the old font.
  if (layout) layout->measured = FALSE;
  RecalcBounds();
}

void CDrawText::SetTextAlign(UINT format) {
  if (!layout || layout->format == format) return;
  layout->format = format;
  RecalcBounds();
}

void CDrawText::SetTextColor(COLORREF colour) {
  if (layout) layout->textColour = colour;
}
void CDrawText::SetBkColor(COLORREF colour) {
  if (layout) layout->backColour = colour;
}
COLORREF CDrawText::GetBkColor() const { return layout ? layout->backColour : 0; }
void CDrawText::SetOpaque(int on) {
  if (layout) layout->opaque = on;
}
BOOL CDrawText::IsOpaque() const { return layout ? layout->opaque : FALSE; }

HGDIOBJ CDrawText::select_font(HDC dc) {
  return fontCache ? static_cast<HGDIOBJ>(fontCache->Select(dc, &font)) : nullptr;
}

void CDrawText::Measure(HDC dc) {
  tagRECT box = {0, 0, 0, 0};
  if (dc && layout->buffer.bytes.Data()) {
    if (!layout->markup) {
      HGDIOBJ old = select_font(dc);
      DrawTextW(dc, reinterpret_cast<const WCHAR*>(layout->buffer.bytes.Data()), PlainLength(layout->buffer), &box,
                layout->format | DT_CALCRECT | DT_EXPANDTABS);
      if (old) SelectObject(dc, old);
    } else {
      PASS pass = {font, layout->format};
      tagRECT r = {0, 0, 0, 0};
      bool first = true;
      for (MARKUPITEM* item = MarkupFirst(layout->buffer); item; item = MarkupNext(layout->buffer, item)) {
        if (item->kind != MARKUP_RUN) {
          Apply(*item, pass, nullptr);
          continue;
        }
        // Each run is selected and put back on its own, so that a font the
        // cache evicts is never one the device context still holds.
        HGDIOBJ old = fontCache ? static_cast<HGDIOBJ>(fontCache->Select(dc, &pass.font)) : nullptr;
        DrawTextW(dc, item->Text(), int(item->length), &r, pass.format | DT_CALCRECT | DT_EXPANDTABS);
        if (old) SelectObject(dc, old);
        item->box = r;
        if (first) {
          box = r;
          first = false;
        } else {
          if (r.left < box.left) box.left = r.left;
          if (r.top < box.top) box.top = r.top;
          if (r.right > box.right) box.right = r.right;
          if (r.bottom > box.bottom) box.bottom = r.bottom;
        }
        r.top = r.bottom;
      }
      layout->measured = TRUE;
    }
  }
  // Centred on the position; plain text then aligned to it.
  const int w = box.right - box.left, h = box.bottom - box.top;
  box.right = w / 2;
  box.left = box.right - w;
  box.bottom = h / 2;
  box.top = box.bottom - h;
  if (!layout->markup) {
    const UINT align = layout->format & kAlignMask;
    if (align == DT_RIGHT)
      BoxOffset(box, -(w / 2), 0);  // ends at the position
    else if (align != DT_CENTER)
      BoxOffset(box, w - w / 2, 0);  // begins at the position, odd widths too
  }
  layout->box = box;
}

void CDrawText::get_bounds(tagRECT& box, UINT) {
  if (!layout) return;
  if (!layout->markup || !layout->measured) Measure(MeasureDC());
  box = layout->box;
}

void CDrawText::Compose(CDibSect* surface, tagRECT& rect) {
  if (!layout || !rec || !surface || !surface->dc || !layout->buffer.bytes.Data()) return;
  HDC dc = surface->dc;
  const int saved = SaveDC(dc);
  // View coordinates become logical ones, clipped to rect itself (right and
  // bottom exclusive), so nothing is painted outside the part handed in.
  SetViewportOrgEx(dc, -surface->origin.x, -surface->origin.y, nullptr);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  ::SetBkColor(dc, layout->backColour);
  SetBkMode(dc, layout->opaque ? OPAQUE : TRANSPARENT);
  ::SetTextColor(dc, layout->textColour);

  if (!layout->markup) {
    HGDIOBJ old = select_font(dc);
    tagRECT box = rec->bounds;
    // Tabs are expanded as they were when the text was measured.
    if (PlainLength(layout->buffer))
      DrawTextW(dc, reinterpret_cast<const WCHAR*>(layout->buffer.bytes.Data()), PlainLength(layout->buffer), &box,
                layout->format | DT_EXPANDTABS);
    if (old) SelectObject(dc, old);
  } else {
    PASS pass = {font, layout->format};
    for (MARKUPITEM* item = MarkupFirst(layout->buffer); item; item = MarkupNext(layout->buffer, item)) {
      if (item->kind != MARKUP_RUN) {
        Apply(*item, pass, dc);
        continue;
      }
      tagRECT box = item->box;
      BoxOffset(box, rec->bounds.left, rec->bounds.top);
      if (!BoxMeets(box, rect)) continue;
      HGDIOBJ old = fontCache ? static_cast<HGDIOBJ>(fontCache->Select(dc, &pass.font)) : nullptr;
      DrawTextW(dc, item->Text(), int(item->length), &box, pass.format | DT_EXPANDTABS);
      if (old) SelectObject(dc, old);
    }
  }
  RestoreDC(dc, saved);
}
