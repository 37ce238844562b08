// CDrawText: the draw object that shows a string with GDI text drawing.
//
// One font (a cached GDI font chosen by its description), a text colour, a
// background colour drawn or not, and an alignment about the object's
// position. A string is either plain (drawn as it is, with its line breaks and
// tabs) or written in the text markup (text_markup.h), whose keywords switch
// font, weight, style, size, colour and alignment between quoted runs; each
// run is drawn below the one before.
//
// The text is measured in the view surface's own device context, so it
// measures the same whether or not the view presents anywhere.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/draw_obj.h>
#include <quarrin/text_markup.h>

class CGdiCache;

// The text layout.
struct TEXTLAYOUT {
  MARKUPBUFFER buffer;  // plain: the string and its terminator; markup: the items
  BOOL markup;          // the buffer holds items
  BOOL measured;        // the items have been measured (plain text is measured at every bounds computation)
  tagRECT box;          // the measured box, relative to the position
  UINT format;          // DT_LEFT 0, DT_CENTER 1, DT_RIGHT 2
  COLORREF textColour;
  COLORREF backColour;
  BOOL opaque;          // the background colour is drawn behind the text
};

class QUARRIN_API CDrawText : public CDrawObj {
 public:
  CGdiCache* fontCache;  // nullptr: the device context's current font
  LOGFONTW font;         // the font's description, the cache key
  TEXTLAYOUT* layout;    // allocated zeroed by the constructor; nullptr when that failed

  // An empty string, left aligned, black text, no background, no font cache.
  CDrawText(CDrawView* view, int level);
  // Copies the draw record only: the copy has an empty string and no font.
  CDrawText(const CDrawText& other);
  CDrawText& operator=(const CDrawText&) = delete;

  // Virtual operations overridden, in slot order.
  ~CDrawText() override;
  CDrawObj* clone() override;
  void get_bounds(tagRECT& box, UINT flip) override;
  void Compose(CDibSect* surface, tagRECT& rect) override;

  // TRUE when the layout exists, CDrawObj::Init succeeds and, with text,
  // the plain string could be set.
  BOOL Init(const WCHAR* text);

  // Replaces the text by text, plain or marked up, measures it and
  // recomputes the bounds (no redraw). FALSE for a null text, malformed
  // markup or a lack of memory; the text is then empty.
  BOOL SetString(const WCHAR* text, int markup);
  // At most 31 characters of face and the height; recomputes the bounds.
  void SetFontInfo(const WCHAR* face, int height);
  // DT_LEFT, DT_CENTER or DT_RIGHT; recomputes the bounds when it changes.
  void SetTextAlign(UINT format);
  void SetTextColor(COLORREF colour);
  void SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const;
  void SetOpaque(int on);
  BOOL IsOpaque() const;

  // Selects the cached font for the description into dc and answers the
  // font it replaced; nullptr without a cache.
  HGDIOBJ select_font(HDC dc);

 private:
  void ClearLayout();
  // Measures the text in dc into the layout's box.
  void Measure(HDC dc);
  HDC MeasureDC() const;
};
