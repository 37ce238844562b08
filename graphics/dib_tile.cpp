// CDibTile: cells placed in a grid, drawn row by row, hit-tested by cell.
#include <quarrin/dib_tile.h>

#include <quarrin/mem.h>

namespace {

inline bool FlipH(UINT flip) { return (flip & 0x00FF) != 0; }
inline bool FlipV(UINT flip) { return (flip & 0xFF00) != 0; }

inline tagRECT Intersect(const tagRECT& a, const tagRECT& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
          a.bottom < b.bottom ? a.bottom : b.bottom};
}
// Right and bottom are exclusive, so equal edges already mean empty.
inline bool IsEmpty(const tagRECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Largest grid side in pixels: keeps every bounds sum inside 32 bits.
constexpr ULONGLONG kMaxGridSide = 0x3FFFFFFF;

}  // namespace

CDibTile::CDibTile() : cells(nullptr), count(0), cols(0), rows(0), tileWidth(0), tileHeight(0) {}

CDibTile::~CDibTile() { DropCells(); }

// The grid owns its cell copies and the array. Clearing both fields makes a second call harmless,
// and with count 0 the other methods treat the grid as empty.
void CDibTile::DropCells() {
  if (cells) {
    for (UINT i = 0; i < count; ++i) delete cells[i];
    QuarrinHeap()->Free(cells);
  }
  cells = nullptr;
  count = 0;
}

// The old cells go first, so a failed call leaves an empty grid instead of the previous one.
BOOL CDibTile::Init(const DIBTILEHDR* h) {
  DropCells();
  if (!h) return FALSE;
  // Multiplied in 64 bits, so the limits below see the true sizes rather than wrapped ones.
  const ULONGLONG n = (ULONGLONG)h->cols * h->rows;
  const ULONGLONG gridW = (ULONGLONG)h->cols * h->tileWidth;
  const ULONGLONG gridH = (ULONGLONG)h->rows * h->tileHeight;
  if (gridW > kMaxGridSide || gridH > kMaxGridSide || n * sizeof(CDibData*) > 0x7FFFFFFF) return FALSE;
  // Zeroed, so each cell starts out empty.
  CDibData** array = static_cast<CDibData**>(QuarrinHeap()->Alloc((UINT)(n * sizeof(CDibData*)), TRUE));
  if (!array) return FALSE;
  cells = array;
  count = (UINT)n;
  cols = h->cols;
  rows = h->rows;
  tileWidth = h->tileWidth;
  tileHeight = h->tileHeight;
  SetSize((int)gridW, (int)gridH);
  // The anchor may still hold an earlier grid's position, so only the difference is added: from
  // 100 to 30 is a move of -70.
  OffsetPos(h->x - anchor.x, h->y - anchor.y);
  return TRUE;
}

// Puts a copy of dib into the cell, or empties the cell when dib is null. The copy borrows the
// surface, so the source must keep it for as long as the cell is shown.
BOOL CDibTile::SetDib(const CDibData* dib, UINT cell, tagRECT* changed) {
  if (cell >= count) return FALSE;
  CDibData* old = cells[cell];
  CDibData* copy = nullptr;
  if (dib) {
    copy = new CDibData(*dib);
    if (!copy) return FALSE;
    const int column = (int)(cell % cols), row = (int)(cell / cols);
    // Moves the copy to the middle of its square, on top of dib's own offset. Cell 5 in a grid 4
    // wide is column 1, row 1; with tiles 32 wide that is 48 from the grid's left edge.
    copy->OffsetPos(column * (int)tileWidth + (int)tileWidth / 2 + bounds.left,
                    row * (int)tileHeight + (int)tileHeight / 2 + bounds.top);
  }
  cells[cell] = copy;
  // Reports the box to repaint: the union of the old and new pictures, or the one that exists.
  if (changed) {
    if (!old && !copy)
      *changed = {0, 0, 0, 0};
    else if (!old)
      *changed = copy->bounds;
    else if (!copy)
      *changed = old->bounds;
    else
      *changed = {old->bounds.left < copy->bounds.left ? old->bounds.left : copy->bounds.left,
                  old->bounds.top < copy->bounds.top ? old->bounds.top : copy->bounds.top,
                  old->bounds.right > copy->bounds.right ? old->bounds.right : copy->bounds.right,
                  old->bounds.bottom > copy->bounds.bottom ? old->bounds.bottom : copy->bounds.bottom};
  }
  // Deleted last, because its bounds are read above and dib may be this very cell.
  delete old;
  return TRUE;
}

const CDibData* CDibTile::GetDib(UINT cell) const { return cell < count ? cells[cell] : nullptr; }

// The pointer leads into the cell itself, so it holds only until SetDib replaces the cell or Init
// drops it.
const tagRECT* CDibTile::GetDibBox(UINT cell) const {
  return cell < count && cells[cell] ? &cells[cell]->bounds : nullptr;
}

const tagPOINT* CDibTile::GetDibPos(UINT cell) const {
  return cell < count && cells[cell] ? &cells[cell]->anchor : nullptr;
}

void CDibTile::DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const {
  if (!count || !tileWidth || !tileHeight) return;
  tagRECT b;
  GetBounds(b, flip);
  const tagRECT in = Intersect(part, b);
  if (IsEmpty(in)) return;
  // The cells that the part meets, in drawing order (visual columns and rows).
  UINT c0 = (UINT)(in.left - b.left) / tileWidth, c1 = (UINT)(in.right - b.left) / tileWidth;
  // The right and bottom edges are exclusive, so a part ending exactly on a tile border also picks
  // the next cell. The limits below keep that inside the grid, and clipping removes what lies
  // outside the part.
  UINT r0 = (UINT)(in.top - b.top) / tileHeight, r1 = (UINT)(in.bottom - b.top) / tileHeight;
  if (c1 > cols - 1) c1 = cols - 1;
  if (r1 > rows - 1) r1 = rows - 1;
  for (UINT vr = r0; vr <= r1; ++vr) {
    // Squares are walked as seen on screen, then mapped to stored cells: with 4 rows flipped,
    // visual row 0 is stored row 3.
    const UINT row = FlipV(flip) ? rows - 1 - vr : vr;
    for (UINT vc = c0; vc <= c1; ++vc) {
      const UINT column = FlipH(flip) ? cols - 1 - vc : vc;
      const CDibData* cell = cells[row * cols + column];
      if (!cell) continue;
      tagRECT cb;
      cell->GetBounds(cb, flip);
      // Clipped to part rather than to the grid, so a bitmap that sticks out over the grid's edge
      // keeps its overhang.
      const tagRECT j = Intersect(cb, part);
      if (IsEmpty(j)) continue;
      cell->DibBlt(dst, x + j.left - part.left, y + j.top - part.top, j, flip, mode);
    }
  }
}

BOOL CDibTile::GetPixel(int x, int y, UINT flip) const {
  if (!count || !tileWidth || !tileHeight) return FALSE;
  tagRECT b;
  GetBounds(b, flip);
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return FALSE;
  // Mirrors the point back within the box to find the stored cell: with edges -64 and 64, x -64
  // becomes 63. The -1 is there because the right edge is exclusive.
  const int xu = FlipH(flip) ? b.left + b.right - 1 - x : x;
  const int yu = FlipV(flip) ? b.top + b.bottom - 1 - y : y;
  const UINT column = (UINT)(xu - b.left) / tileWidth, row = (UINT)(yu - b.top) / tileHeight;
  if (column >= cols || row >= rows) return FALSE;
  const CDibData* cell = cells[row * cols + column];
  // The cell copy carries its placement in its own bounds, mirrored about the
  // same origin as the grid, which is where DibBlt draws it.
  return cell ? cell->GetPixel(x, y, flip) : FALSE;
}
