// CDrawView: the drawing surface of a scene.
//
// An off-screen DIB section into which a list of draw objects is composed in
// level order over a background, and from which changed rectangles are
// presented on the screen, through the game library's frame buffer when the
// display allows it (gx_output.cpp) and otherwise by a BitBlt into the target
// device context. The view also picks objects under a point, scrolls, keeps
// clip and scroll boxes, owns the palette of an 8-bit display and holds the
// resource procedure through which bitmap objects load their bitmaps by id.
//
// View coordinates: a view of w x h pixels covers (-(w/2), -(h/2),
// -(w/2) + w, -(h/2) + h), halves rounded down; surface pixel (0, 0) is its
// top-left corner. The DC origin is the point of the target device context
// (and of the screen, for the frame buffer) at which the view's origin lies.
//
// Nothing is redrawn except through a draw object's refresh, a scroll, or an
// explicit Display, Paint, SetRedraw or SetSurfaceColor.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/dib_sect.h>
#include <quarrin/draw_obj.h>

class CDibPal;

// The resource procedure: load 1 asks for the bitmap object (CDibObj*) of
// resource id *id and answers it or nullptr (it may rewrite *id, for instance to
// make a relative id absolute); load 0 releases the bitmap of *id and must
// ignore an id it does not hold.
typedef void* (*RESPROC)(void* data, CDrawObj* obj, int load, UINT* id);

// The background value that means "no background at all" (nothing is painted
// under the objects); nullptr means a fill with the surface colour.
#define DRAWVIEW_NO_BACKGROUND (reinterpret_cast<CDibData*>(~static_cast<uintptr_t>(0)))

// The game library's display properties as the view keeps them.
struct DRAWDISPLAY {
  DWORD width;
  DWORD height;
  LONG xPitch;  // bytes from one pixel to the next on a row
  LONG yPitch;  // bytes from one row to the next
  LONG bpp;
  DWORD format;  // kfPalette, kfDirect565, ...
};

// The view record.
struct DRAWVIEWREC {
  CDrawObj* tail;            // lowest-level end of the object list
  CDrawObj* head;            // highest-level end
  CDrawObj* callbackObject;  // the object whose script callback runs; nullptr when it leaves the list
  CDibData* background;      // nullptr: surface colour; DRAWVIEW_NO_BACKGROUND: none; else the bitmap
  HWND window;
  HDC ownDC;                 // made by Init when it was given no device context
  HDC targetDC;              // where BitBlt presents; nullptr: composition only
  RESPROC resProc;
  void* resProcData;
  tagPOINT dcOrigin;
  tagRECT backgroundBox;     // the background bitmap's box, relative to the view's origin
  tagRECT displayRect;       // viewRect and clipBox: the only area composed, presented or picked
  tagRECT scrollRect;        // viewRect and scrollBox
  tagRECT viewRect;
  tagRECT clipBox;
  tagRECT scrollBox;
  INT minComposeLevel;       // objects below it are not composed
  UINT surfaceColour;        // fill value without a background bitmap (a surface pixel value)
  UINT objectCount;
  BOOL clipBoxSet;
  BOOL scrolling;            // Scroll at work: display hooks are not called
  BOOL exclusive;            // frame-buffer output allowed
  BOOL scrollBoxSet;
  BOOL useBackgroundBox;     // compose only inside backgroundBox
  BOOL tileBackground;
  BOOL redraw;               // output on
  BOOL frameBufferOpen;
  BOOL frameBufferTried;
  BOOL lookupValid;          // lookup565 matches the palette
  DRAWDISPLAY display;
  WORD paletteCount;
  WORD lookup565[256];       // palette index to 5-6-5 pixel
  PALETTEENTRY paletteEntries[256];
};

class QUARRIN_API CDrawView : public CDibSect {
 public:
  CDrawView();
  ~CDrawView() override;
  CDrawView(const CDrawView&) = delete;
  CDrawView& operator=(const CDrawView&) = delete;

  // ---- set-up ----
  // dc nullptr: a memory DC compatible with the window's becomes the view's own
  // target. FALSE when there is no device context or the section fails.
  BOOL Init(HWND window, HDC dc, UINT width, UINT height, UINT bitsPerPixel);
  // Sizes the view (no redraw); FALSE for a zero size or a failed section.
  BOOL Resize(UINT width, UINT height);
  BOOL ChangeColorDepth(UINT bitsPerPixel);

  // ---- output settings ----
  HDC SetDC(HDC dc);  // answers the previous target
  HDC GetDC() const { return rec ? rec->targetDC : nullptr; }
  void SetDCOrigin(const tagPOINT& origin);
  void SetExclusiveMode(int on);
  void SetRedraw(int on, int repaint);
  int SetMinComposeLevel(int level);  // answers the previous level
  void SetClipBox(const tagRECT* box);
  const tagRECT* GetClipBox() const { return &rec->clipBox; }
  void SetScrollBox(const tagRECT* box);
  const tagRECT* GetScrollBox() const { return &rec->scrollBox; }
  void GetDisplayBox(tagRECT& box) const;
  void SetSurfaceColor(UINT colour, int repaint);
  void SetBackground(CDibData* bitmap, int useBox, int tile);
  // Takes a copy of palette (the caller's palette is never changed).
  void SetPalette(CDibPal* palette);
  BOOL RealizePalette();
  void SetResProc(RESPROC proc, void* data);
  void* CallResProc(CDrawObj* obj, int load, UINT* id);

  // ---- drawing ----
  void Display(const tagRECT& rect);
  void Paint(HDC dc);
  UINT Profile(UINT milliseconds);
  void Scroll(int dx, int dy);

  // ---- objects ----
  void SetLevel(CDrawObj* obj, int level);
  CDrawObj* IsPicked(int x, int y);
  CDrawObj* PtInObject(int x, int y);
  CDrawObj* IsContacting(CDrawObj* obj);
  void Join(CDrawObj* taker, CDrawObj* given);

  // ---- state the draw objects read ----
  const tagRECT* GetViewRect() const { return &rec->viewRect; }
  const tagRECT* GetDisplayRect() const { return &rec->displayRect; }
  const tagRECT* GetScrollRect() const { return &rec->scrollRect; }
  const tagPOINT* GetDCOrigin() const { return &rec->dcOrigin; }
  BOOL IsScrolling() const { return rec && rec->scrolling; }
  UINT GetObjectCount() const { return rec ? rec->objectCount : 0; }
  BOOL IsFrameBufferOpen() const { return rec && rec->frameBufferOpen; }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 protected:
  DRAWVIEWREC* rec;

 private:
  friend class CDrawObj;
  void LinkObject(CDrawObj* obj);
  void UnlinkObject(CDrawObj* obj);
  // The index of draw_index.h: an object's drawable box changed; the order
  // built again from the list.
  void TrackObject(CDrawObj* obj);
  BOOL RebuildIndex();
  void ComposeObject(CDrawObj* obj, const tagRECT& r);
  void ComposeBackground(tagRECT& r, BOOL& empty);

  // The frame-buffer path (gx_output.cpp).
  void OpenFrameBuffer();
  void CloseFrameBuffer();
  BOOL PresentFrameBuffer(const tagRECT& r);
  BOOL ScrollFrameBuffer(const tagRECT& box, int dx, int dy);
};

// Library switches (all off at load).
extern "C" {
QUARRIN_API void DrawSysSetComposeRects(int on);
QUARRIN_API BOOL DrawSysIsComposeRectOn();
QUARRIN_API void DrawSysSetDisplayRects(int on);
QUARRIN_API BOOL DrawSysIsDisplayRectOn();
// TRUE when the three values equal the recorded display mode; otherwise
// records them and answers FALSE. The first argument is not read.
QUARRIN_API BOOL DrawSysChangeDisplayMode(void* first, UINT width, UINT height, UINT bitsPerPixel);
}
