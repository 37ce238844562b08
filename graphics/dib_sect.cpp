// CDibSect: the DIB section under the view.
#include <quarrin/dib_sect.h>

#include <cstring>

#include <quarrin/dib_pal.h>
#include <quarrin/mem.h>

CDibSect::CDibSect()
    : dc(nullptr),
      origin{0, 0},
      width(0),
      height(0),
      bpp(0),
      section(nullptr),
      oldBitmap(nullptr),
      paletteDevice(0),
      colorUsage(DIB_RGB_COLORS),
      palette(nullptr),
      bitmapInfo(static_cast<BITMAPINFO*>(QuarrinHeap()->Alloc(kBitmapInfoSize, TRUE))) {}

// The palette and the section are taken out of dc before it is deleted, so this order matters.
CDibSect::~CDibSect() {
  DeletePalette();
  DeleteSection();
  if (dc) DeleteDC(dc);
  if (bitmapInfo) QuarrinHeap()->Free(bitmapInfo);
}

void CDibSect::DeletePalette() {
  if (!palette) return;
  // GDI objects should not be deleted while selected, so the stock palette takes its place first.
  if (dc) SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
  palette = nullptr;
}

// Also clears the surface, since it draws on memory that goes away with the section.
void CDibSect::DeleteSection() {
  if (section) {
    if (dc) SelectObject(dc, oldBitmap);
    DeleteObject(section);
    section = nullptr;
  }
  if (ownsSurface) delete surface;
  surface = nullptr;
}

// Sizes and depth are stored first because Build takes them from the fields. A second call also
// drops the palette, so SetPalette is needed again.
BOOL CDibSect::Init(HDC target, UINT w, UINT h, UINT depth) {
  width = w;
  height = h;
  bpp = depth;
  paletteDevice = (GetDeviceCaps(target, RASTERCAPS) & RC_PALETTE) ? RC_PALETTE : 0;
  if (dc) {
    // A second Init starts over on a new device context.
    DeletePalette();
    DeleteSection();
    DeleteDC(dc);
  }
  dc = CreateCompatibleDC(target);
  if (!dc) return FALSE;
  return Build();
}

// An unchanged size keeps the picture; a new one gets a new, cleared section.
BOOL CDibSect::Resize(UINT w, UINT h) {
  if (w == width && h == height) return TRUE;
  width = w;
  height = h;
  return Build();
}

BOOL CDibSect::ChangeColorDepth(UINT depth) {
  if (depth == bpp) return TRUE;
  bpp = depth;
  return Build();
}

void CDibSect::SetPalette(CDibPal* pal) {
  // A 16-bit section has no colour table: Build puts the channel masks in that place.
  if (bpp == 16 || !pal || !bitmapInfo) return;
  DeletePalette();
  if (paletteDevice) {
    colorUsage = DIB_PAL_COLORS;
    BYTE* table = reinterpret_cast<BYTE*>(bitmapInfo->bmiColors);
    // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of colours; entry i
    // simply names colour i.
    for (UINT i = 0; i < pal->palNumEntries; ++i) kvd::Wr16(table + 2 * i, (WORD)i);
    palette = CreatePalette(pal->GetLogPalette());
  }
  // Reached without a palette device or when CreatePalette failed: real colours then replace the
  // indices.
  if (!palette) {
    pal->GetRgbQuads(bitmapInfo->bmiColors);
    colorUsage = DIB_RGB_COLORS;
  }
  // The section takes its colours when it is created, so new ones need a new section, and the old
  // picture is lost.
  Build();
}

void CDibSect::OutlineRect(tagRECT*, HBRUSH) {}

BOOL CDibSect::Build() {
  DeleteSection();
  if (!bitmapInfo || !dc) return FALSE;
  BITMAPINFOHEADER& h = bitmapInfo->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = (LONG)width;
  h.biHeight = (LONG)height;  // positive: rows bottom-up
  h.biPlanes = 1;
  h.biBitCount = (WORD)bpp;
  h.biCompression = BI_RGB;
  h.biSizeImage = 0;
  h.biClrUsed = 0;
  if (bpp == 16) {
    h.biCompression = BI_BITFIELDS;
    h.biClrUsed = 3;
    // Two bytes a pixel, each row rounded up to 4 bytes: a width of 5 takes 12.
    h.biSizeImage = (DWORD)(((width * 2 + 3) & ~3u) * height);
    BYTE* masks = reinterpret_cast<BYTE*>(bitmapInfo->bmiColors);
    // Five bits each for red, green and blue, with the top bit unused.
    kvd::Wr32(masks, 0x7C00);
    kvd::Wr32(masks + 4, 0x03E0);
    kvd::Wr32(masks + 8, 0x001F);
  }
  // Must come before CreateDIBSection, which looks up palette indices in the palette selected into
  // dc.
  if (palette) SelectPalette(dc, palette, FALSE);
  void* bits = nullptr;
  section = CreateDIBSection(dc, bitmapInfo, colorUsage, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    section = nullptr;
    return FALSE;
  }
  // Kept so that DeleteSection can put it back before deleting the section.
  oldBitmap = static_cast<HBITMAP>(SelectObject(dc, section));
  // The section owns the bits; the surface is drawn over them.
  if (CreateSurface(width, height, bpp, static_cast<BYTE*>(bits), Ownership::Borrowed, FALSE, FALSE,
                    PixelStride(width, bpp) * height))
    DibSet(nullptr, 0);
  else
    DeleteSection();
  // The view's origin lies in the middle, so a width of 640 makes the left edge -320.
  origin.x = -(LONG)(width / 2);
  origin.y = -(LONG)(height / 2);
  return surface != nullptr;
}
