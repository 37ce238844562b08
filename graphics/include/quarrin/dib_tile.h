// CDibTile: a grid of bitmaps drawn as one (tile sets, boards, maps, strips).
//
// Cells are numbered row by row from the top; cell c is column c mod cols,
// row c / cols, and covers the box from (bounds.left + column * tileWidth,
// bounds.top + row * tileHeight), tileWidth x tileHeight. A cell holds a copy
// of the bitmap put into it, which shares that bitmap's surface: the bitmaps
// given to SetDib must outlive the cells that borrow their surfaces.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/dib_obj.h>
#include <quarrin/dib_rec.h>

class QUARRIN_API CDibTile : public CDibObj {
 public:
  CDibData** cells;  // count entries, nullptr = empty cell
  UINT count;        // cols x rows
  UINT cols, rows;
  UINT tileWidth, tileHeight;

  CDibTile();         // no cells, bounds and anchor zero
  ~CDibTile() override;  // deletes every cell (their surfaces survive) and frees the array
  CDibTile(const CDibTile&) = delete;
  CDibTile& operator=(const CDibTile&) = delete;

  // Drops the present cells and takes the grid from h: an empty cell array,
  // bounds of the grid's size with the anchor at (h.x, h.y). FALSE, leaving
  // no cells and count 0, when the array cannot be had or the grid's size in
  // pixels is out of range.
  BOOL Init(const DIBTILEHDR* h);
  // Puts a copy of dib (nullptr empties the cell) into cell, centred in its box
  // for a bitmap anchored at (0, 0). changed, when given, receives the
  // rectangle to redraw (the union of the old and new copies' bounds, all zero
  // when neither exists). FALSE when cell is not below count or the copy
  // cannot be made; nothing changes then.
  BOOL SetDib(const CDibData* dib, UINT cell, tagRECT* changed = nullptr);
  // The cell's copy, its bounds, its anchor; nullptr for an empty cell or a cell
  // not below count.
  const CDibData* GetDib(UINT cell) const;
  const tagRECT* GetDibBox(UINT cell) const;
  const tagPOINT* GetDibPos(UINT cell) const;

  void DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const override;
  // Asks the cell under the point, at the point itself, so that the test
  // follows what DibBlt draws there.
  BOOL GetPixel(int x, int y, UINT flip) const override;

 private:
  void DropCells();
};
