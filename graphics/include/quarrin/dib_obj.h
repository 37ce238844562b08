// Bitmap objects: CDibObj, the abstract base (a bounding rectangle around an
// anchor, drawing and hit testing), and CDibData, one bitmap over a pixel
// surface.
//
// Coordinates: a bitmap object lives in the coordinates of the object that
// shows it; its bounds say where its pixels lie relative to that object's
// origin (right and bottom exclusive). A flip word mirrors an object about that
// origin: a non-zero low byte horizontally, a non-zero high byte vertically.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/dib_rec.h>
#include <quarrin/pixel_surface.h>

class CFileIO;
class CDibData;

class QUARRIN_API CDibObj {
 public:
  tagRECT bounds;   // the pixels' rectangle
  tagPOINT anchor;  // the image's centre, the point the bounds are placed around

  CDibObj();
  virtual ~CDibObj();
  // Draws part (in this object's coordinates, already clipped to its bounds
  // and to dst's pixels) so that part's top-left corner lands at the view
  // coordinates (x, y) of dst.
  virtual void DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const = 0;
  // TRUE when the point hits a pixel of the object.
  virtual BOOL GetPixel(int x, int y, UINT flip) const = 0;

  // out = bounds, mirrored about the origin by flip.
  void GetBounds(tagRECT& out, UINT flip) const;
  // Moves anchor and bounds.
  void OffsetPos(int dx, int dy);
  // Places w x h bounds around the anchor: right = anchor.x + w / 2, left = right - w
  // (likewise vertically).
  void SetSize(int w, int h);

  // The bitmap classes live on the platform's malloc heap; nullptr when out of memory.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

class QUARRIN_API CDibData : public CDibObj {
 public:
  CPixelSurface* surface;  // the pixels; nullptr when none could be made
  BYTE opaque;             // DIBREC_OPAQUE: no transparent pixels
  BYTE noImage;            // DIBREC_NOIMAGE: draws nothing, never hit
  BYTE ownsSurface;        // the surface is deleted with this object or when replaced
  BYTE rle;                // the surface is run-length coded

  // A plain surface of that size and depth over bits, which must hold
  // stride x height bytes; nullptr bits: a zeroed block of the library heap.
  CDibData(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits);
  // The bitmap of a record: bits are the size bytes of pixel data that follow
  // the DIBREC. The data is checked against the record's geometry; a bitmap
  // whose data does not fit gets no surface (its bounds and anchor still come
  // from the record). With ownsBits the object takes the bits in every case:
  // they are freed through the library heap with the surface, or at once when
  // no surface is made over them.
  CDibData(const DIBREC& rec, BYTE* bits, Ownership ownsBits, UINT size);
  // Same bounds, anchor, surface and flags; the surface is shared, not owned.
  CDibData(const CDibData& other);
  // No surface, empty bounds, all flags clear.
  CDibData();
  ~CDibData() override;
  CDibData& operator=(const CDibData&) = delete;

  void DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const override;
  // Draws the w x h block at pixel (sx, sy) of this bitmap to pixel (x, y) of
  // dst; pixels count from the top-left corner of each bitmap. The caller
  // clips the block to both bitmaps.
  void DibBlt(CDibData* dst, int x, int y, int sx, int sy, int w, int h, WORD flip, DROP mode) const;
  BOOL GetPixel(int x, int y, UINT flip) const override;

  // Fills the w x h block whose top-left pixel is (x, y) with the raw pixel
  // value (limited to the bitmap).
  void DibSet(UINT x, UINT y, UINT w, UINT h, UINT value);
  // The same for a pixel rectangle; nullptr fills the whole bitmap.
  void DibSet(const tagRECT* r, UINT value);
  // Covers r (dst's coordinates) with copies of this bitmap, the pattern's
  // phase following this bitmap's bounds.
  void DibTile(CDibData* dst, const tagRECT& r) const;
  // Turns a coded surface into a plain one; TRUE at once when not coded.
  [[nodiscard]] BOOL Expand();
  // Loads a 4- or 8-bit bottom-up uncompressed bitmap file from the file's
  // current position.
  BOOL Read(CFileIO* file);
  // Writes the bitmap (expanded first) as a bitmap file.
  BOOL Write(CFileIO* file);
  BOOL Print(HDC dc);

  // For direct output of the pixels: the surface's height and stride, and the
  // address of memory row r (row 0 is the bottom row); 0 or nullptr without surface.
  UINT GetHeight() const;
  UINT GetStride() const;
  BYTE* GetRow(UINT r) const;

 protected:
  // Makes the surface (see the constructors); size is the number of bytes at
  // bits. nullptr bits take a zeroed plain block of the library heap. The present
  // surface is replaced; on failure the object has no surface and owned bits
  // are freed. TRUE when a surface exists.
  BOOL CreateSurface(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits, BOOL rle, BOOL rowTable32,
                     ULONGLONG size);
};
