// GDI: device contexts, bitmaps and DIB sections, blits, clipping, palettes,
// pens, brushes, shapes, fonts and text.
#pragma once

#include "vt/types.h"

// ---- records kept in files (exact byte layouts, little-endian) ----
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;  // 0x4D42, the letters B and M
  // The 2-byte packing puts this field at offset 2, right behind bfType, as files hold it. Natural
  // alignment would move it to offset 4 and make the record 16 bytes, so reading it whole from a
  // file would shift the later fields.
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Counted from the start of the file to the pixel rows. With a 40-byte info header and 256
  // colours that is 14 + 40 + 256 * 4 = 1078.
  DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: rows bottom-up; < 0: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be 0 for BI_RGB, so compute the size instead. Rows are padded to 4 bytes, (width * bits +
  // 31) / 32 * 4: a row 10 pixels wide at 8 bits takes 111 / 32 * 4 = 12 bytes.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // 0 stands for the full table at 8 bits or fewer, so 256 colours at 8 bits, not an empty one.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  // Blue comes first here but red comes first in PALETTEENTRY. Both are 4 bytes, so a block copy
  // from one to the other compiles and swaps red and blue; convert field by field.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // The first entry of a table that runs on past the record. Allocate the header plus the real
  // count: 40 + 256 * 4 = 1064 bytes for 256 colours, not sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  // Also runs on past the record, for palNumEntries entries: 256 of them need 4 + 256 * 4 = 1028
  // bytes.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes in files");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes in files");
static_assert(sizeof(RGBQUAD) == 4 && sizeof(PALETTEENTRY) == 4, "colour entries are 4 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is the header and one colour");
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE is a 4-byte header and one entry");

// ---- records passed in memory ----
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  // The red, green and blue masks, in that order, that apply when biCompression is BI_BITFIELDS.
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
  LONG lfHeight;  // > 0: cell height; < 0: character height; 0: the default size
  LONG lfWidth;
  // In tenths of a degree, so 900 is a quarter turn.
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Room for 31 characters and the terminating zero.
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;

typedef struct tagTEXTMETRICW {
  // The sum of tmAscent and tmDescent. Taking off tmInternalLeading gives the character height,
  // the measure a negative lfHeight asks for; tmExternalLeading is extra space between lines and
  // lies outside tmHeight.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width; y is not read
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  LONG lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// 5 LONGs, 8 bytes and 32 two-byte characters: 20 + 8 + 64. These checks also stop the build where
// LONG is 8 bytes wide, as a plain long is on many 64-bit hosts.
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is 92 bytes");
static_assert(sizeof(LOGPEN) == 16, "LOGPEN is 16 bytes");
static_assert(sizeof(LOGBRUSH) == 12, "LOGBRUSH is 12 bytes");

// ---- constants ----
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L

#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the DC's selected palette in place of RGBQUAD
// entries, so its size in bytes differs too.
#define DIB_PAL_COLORS 1

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

// Object types (GetObjectType is not provided; the values name the kinds).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// Raster operations.
#define SRCCOPY 0x00CC0020u

// No RGB colour equals this, because the top byte of a plain RGB COLORREF is 0.
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
// Modes for CombineRgn. They share numbers with the region kinds above (RGN_AND and NULLREGION are
// both 1), so the compiler won't notice a mix-up. RGN_DIFF is src1 less src2, so the order of the
// sources matters; RGN_COPY uses src1 alone.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Polygon fill modes.
#define ALTERNATE 1
// Fills where the outline's net turns are not zero, while ALTERNATE fills where a ray crosses it
// an odd number of times. The middle of a five-pointed star drawn in one stroke is wound twice:
// filled here, left open by ALTERNATE.
#define WINDING 2

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Font weights and character sets.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define DEFAULT_PITCH 0
#define VARIABLE_PITCH 2
#define FF_SWISS 0x20

// DrawTextW formats.
#define DT_TOP 0x00000000
// Zero like DT_TOP, so it can't be tested with &; left and top are what remains when no other
// alignment bit is set.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Takes effect together with DT_SINGLELINE, as does DT_BOTTOM.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures without drawing: the rectangle passed in is changed to fit the text.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// GetDeviceCaps indices and answers.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
// An answer to TECHNOLOGY, not a DrawTextW format despite its prefix; its value is the same as
// DT_CENTER.
#define DT_RASDISPLAY 1
// Bits within the RASTERCAPS answer, to be tested with &. SIZEPALETTE and NUMRESERVED mean
// something only where RC_PALETTE is set.
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800

// ---- device contexts ----
// GetDC(NULL) is the whole screen; a window's DC covers its client area and is
// clipped to the part of it that is visible.
VT_API HDC GetDC(HWND hwnd);
VT_API HDC GetWindowDC(HWND hwnd);
// Pairs with GetDC and GetWindowDC, whereas a DC from CreateCompatibleDC ends with DeleteDC.
VT_API int ReleaseDC(HWND hwnd, HDC hdc);
VT_API HDC CreateCompatibleDC(HDC hdc);
VT_API BOOL DeleteDC(HDC hdc);
VT_API int SaveDC(HDC hdc);
VT_API BOOL RestoreDC(HDC hdc, int saved);  // saved < 0: relative to the newest state
VT_API int GetDeviceCaps(HDC hdc, int index);

// ---- objects ----
VT_API HGDIOBJ GetStockObject(int index);
// Answers the object it replaces. Keep that and select it back before deleting your own, since
// DeleteObject refuses an object still selected. Palettes go through SelectPalette instead.
VT_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
VT_API BOOL DeleteObject(HGDIOBJ object);  // FALSE for stock objects and objects still selected
VT_API int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectW

// The pixel memory handed back through bits belongs to the bitmap, so the pointer dies with it.
VT_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
// Works on the DIB section selected into hdc, so select the bitmap first.
VT_API UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
VT_API UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);

VT_API HPEN CreatePen(int style, int width, COLORREF color);
VT_API HPEN CreatePenIndirect(const LOGPEN* pen);
VT_API HBRUSH CreateSolidBrush(COLORREF color);

// ---- blits ----
VT_API BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
VT_API BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                     LPRECT updateRect);
VT_API int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

// ---- regions and clipping ----
VT_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
VT_API HRGN CreateRectRgnIndirect(const RECT* rect);
// dst must already be a valid region, for instance an empty one from CreateRectRgn; its old
// contents are replaced. It may be one of the sources.
VT_API int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
VT_API int GetRgnBox(HRGN rgn, LPRECT rect);
VT_API int SelectClipRgn(HDC hdc, HRGN rgn);  // device coordinates; NULL removes the clip
// Can only shrink the present clip, and takes logical coordinates, unlike SelectClipRgn: with the
// viewport origin at (10, 20), left 5 means device column 15.
VT_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
VT_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
VT_API int GetClipBox(HDC hdc, LPRECT rect);

// ---- coordinates ----
VT_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
VT_API BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
VT_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);

// ---- palettes ----
VT_API HPALETTE CreatePalette(const LOGPALETTE* palette);
VT_API HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Comes after SelectPalette, which by itself does not map the palette's colours to the screen's.
VT_API UINT RealizePalette(HDC hdc);
VT_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
VT_API UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);
VT_API UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

// ---- shapes ----
VT_API int SetPolyFillMode(HDC hdc, int mode);
VT_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// Starts at the current position, leaves the end point itself undrawn and makes it the new
// position, so chained calls don't draw a joint twice.
VT_API BOOL LineTo(HDC hdc, int x, int y);
VT_API BOOL Polyline(HDC hdc, const POINT* points, int count);
VT_API BOOL Polygon(HDC hdc, const POINT* points, int count);
// The right and bottom edges are excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way.
VT_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
VT_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
VT_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
VT_API BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
VT_API BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

// ---- fonts and text ----
VT_API HFONT CreateFontIndirectW(const LOGFONTW* font);
#define CreateFontIndirect CreateFontIndirectW
VT_API COLORREF SetTextColor(HDC hdc, COLORREF color);
VT_API COLORREF GetTextColor(HDC hdc);
VT_API COLORREF SetBkColor(HDC hdc, COLORREF color);
VT_API COLORREF GetBkColor(HDC hdc);
VT_API int SetBkMode(HDC hdc, int mode);
VT_API int GetBkMode(HDC hdc);
VT_API BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);
#define GetTextMetrics GetTextMetricsW
VT_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
#define GetTextExtentPoint32 GetTextExtentPoint32W
// The family the selected font was resolved to ("Liberation Sans" for Arial).
VT_API int GetTextFaceW(HDC hdc, int count, LPWSTR face);
// A count of -1 means the text ends at its terminating zero. Unless DT_NOPREFIX is given, &
// underlines the next character and && shows one &.
VT_API int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
#define DrawText DrawTextW
