// CDibList: members drawn in order, bounds the union of theirs.
#include <quarrin/dib_list.h>

#include <cstring>

#include <quarrin/mem.h>

namespace {
// Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8.
inline UINT RoundUp4(UINT n) { return (n + 3) & ~3u; }
constexpr UINT kMaxMembers = 0xFFFC;  // counts are 16-bit; the room a multiple of 4
}  // namespace

CDibList::CDibList(UINT room) {
  // A room of 0 or one over the limit reserves nothing; the list still works, because AddDib asks
  // for room itself.
  if (room && room <= kMaxMembers) (void)members.Reserve(room, RoundUp4(room));
}

// Copies the pointers, not the objects behind them, so both lists show the same members and those
// must outlive both.
CDibList::CDibList(const CDibList& other) : CDibObj(other) {
  const UINT n = other.members.Size();
  if (n) (void)members.Append(other.members.Data(), n, RoundUp4(n));  // empty when out of memory
}

CDibList::~CDibList() = default;

BOOL CDibList::AddDib(CDibObj* dib) {
  const UINT need = members.Size() + 1;
  // The fifth member asks for room for 8, so the next three fit in it. On failure the bounds are
  // left untouched.
  if (!dib || need > kMaxMembers || !members.Append(&dib, 1, RoundUp4(need))) return FALSE;
  const tagRECT& b = dib->bounds;
  // The first member replaces the bounds; a union with the initial empty box at 0,0 would stretch
  // them to the origin.
  if (members.Size() == 1) {
    bounds = b;
  } else {
    if (b.left < bounds.left) bounds.left = b.left;
    if (b.top < bounds.top) bounds.top = b.top;
    if (b.right > bounds.right) bounds.right = b.right;
    if (b.bottom > bounds.bottom) bounds.bottom = b.bottom;
  }
  return TRUE;
}

CDibObj* CDibList::GetDib(UINT i) const { return i < members.Size() ? members[i] : nullptr; }

void CDibList::DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const {
  for (UINT i = 0; i < members.Size(); ++i) {
    tagRECT b;
    members[i]->GetBounds(b, flip);
    // Clips the member to the wanted part. With part.left 10, a member starting at 25 and x 100,
    // it is drawn from 115.
    tagRECT j = {b.left > part.left ? b.left : part.left, b.top > part.top ? b.top : part.top,
                 b.right < part.right ? b.right : part.right, b.bottom < part.bottom ? b.bottom : part.bottom};
    if (j.left >= j.right || j.top >= j.bottom) continue;
    members[i]->DibBlt(dst, x + j.left - part.left, y + j.top - part.top, j, flip, mode);
  }
}

// A hit on one member is enough, so the drawing order does not matter here.
BOOL CDibList::GetPixel(int x, int y, UINT flip) const {
  for (UINT i = 0; i < members.Size(); ++i)
    if (members[i]->GetPixel(x, y, flip)) return TRUE;
  return FALSE;
}
