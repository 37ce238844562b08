// CDibList: several bitmap objects drawn and hit-tested as one.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/dib_obj.h>
#include <quarrin/mem_array.h>

class QUARRIN_API CDibList : public CDibObj {
 public:
  // Drawn in order; not owned by the list. The room is a multiple of 4, at
  // most 65532 members.
  CMemArray<CDibObj*> members;

  // An empty list with empty bounds; room for capacity members when non-zero.
  explicit CDibList(UINT capacity = 0);
  // Same bounds and anchor, an array of its own holding the same members.
  CDibList(const CDibList& other);
  ~CDibList() override;  // frees the array only
  CDibList& operator=(const CDibList&) = delete;

  // Appends dib; the first member's bounds become the list's, later ones widen
  // them. FALSE for nullptr or when the array cannot grow.
  [[nodiscard]] BOOL AddDib(CDibObj* dib);
  // Member i, nullptr when i is not below count.
  CDibObj* GetDib(UINT i) const;

  void DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const override;
  BOOL GetPixel(int x, int y, UINT flip) const override;
};
