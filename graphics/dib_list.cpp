// CDibList: members drawn in order, bounds the union of theirs.
#include <quarrin/dib_list.h>

#include <cstring>

#include <quarrin/mem.h>

namespace {
inline UINT RoundUp4(UINT n) { return (n + 3) & ~3u; }
}  // namespace

CDibList::CDibList(UINT room) : members(NULL), count(0), capacity(0) {
  if (room) Grow(room);
}

CDibList::CDibList(const CDibList& other) : CDibObj(other), members(NULL), count(0), capacity(0) {
  if (other.count && Grow(other.count)) {
    std::memcpy(members, other.members, sizeof(CDibObj*) * other.count);
    count = other.count;
  }
}

CDibList::~CDibList() {
  if (members) QuarrinHeap()->Free(members);
}

// Room for count + n members: the array grows to count + n rounded up to a
// multiple of 4 once count + n goes past the capacity.
BOOL CDibList::Grow(UINT n) {
  const UINT need = (UINT)count + n;
  if (need <= capacity) return TRUE;
  const UINT room = RoundUp4(need);
  if (room > 0xFFFF) return FALSE;
  void* p = QuarrinHeap()->Realloc(members, (UINT)(room * sizeof(CDibObj*)), TRUE);
  if (!p) return FALSE;
  members = static_cast<CDibObj**>(p);
  capacity = (WORD)room;
  return TRUE;
}

BOOL CDibList::AddDib(CDibObj* dib) {
  if (!dib || !Grow(1)) return FALSE;
  const tagRECT& b = dib->bounds;
  if (count == 0) {
    bounds = b;
  } else {
    if (b.left < bounds.left) bounds.left = b.left;
    if (b.top < bounds.top) bounds.top = b.top;
    if (b.right > bounds.right) bounds.right = b.right;
    if (b.bottom > bounds.bottom) bounds.bottom = b.bottom;
  }
  members[count++] = dib;
  return TRUE;
}

CDibObj* CDibList::GetDib(UINT i) const { return i < count ? members[i] : NULL; }

void CDibList::DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const {
  for (UINT i = 0; i < count; ++i) {
    tagRECT b;
    members[i]->GetBounds(b, flip);
    tagRECT j = {b.left > part.left ? b.left : part.left, b.top > part.top ? b.top : part.top,
                 b.right < part.right ? b.right : part.right, b.bottom < part.bottom ? b.bottom : part.bottom};
    if (j.left >= j.right || j.top >= j.bottom) continue;
    members[i]->DibBlt(dst, x + j.left - part.left, y + j.top - part.top, j, flip, mode);
  }
}

BOOL CDibList::GetPixel(int x, int y, UINT flip) const {
  for (UINT i = 0; i < count; ++i)
    if (members[i]->GetPixel(x, y, flip)) return TRUE;
  return FALSE;
}
