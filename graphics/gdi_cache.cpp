// CObjCache and the GDI caches: most-recently-used lookup by raw key bytes.
#include <quarrin/gdi_cache.h>

#include <cstring>

#include <quarrin/mem.h>

// Keeps up to a fixed number of created GDI objects, each beside a heap copy of the key bytes it
// was made from. Select looks a key up, and on a miss calls create_object and stores the result;
// delete_object releases objects on eviction and in Empty. The two arrays run in parallel from
// oldest to newest, so every move is made in both.
static_assert(sizeof(LOGFONTW) == 92, "font keys are a whole LOGFONTW");
static_assert(sizeof(LOGPEN) == 16, "pen keys are a whole LOGPEN");

// ---- CObjCache ----

CObjCache::CObjCache(UINT cap, UINT size)
    : count(0), capacity(cap ? cap : 1), keySize(size), objects(nullptr), keys(nullptr) {
  CMem* heap = QuarrinHeap();
  objects = static_cast<void**>(heap->Alloc(capacity * (UINT)sizeof(void*), TRUE));
  keys = static_cast<BYTE**>(heap->Alloc(capacity * (UINT)sizeof(BYTE*), TRUE));
}

// The derived part is already gone here, so Empty reaches only the do-nothing delete_object;
// derived destructors must call Empty themselves first. After that count is 0 and this call frees
// nothing twice.
CObjCache::~CObjCache() {
  Empty();
  CMem* heap = QuarrinHeap();
  if (objects) heap->Free(objects);
  if (keys) heap->Free(keys);
}

void CObjCache::delete_object(void*) {}

void CObjCache::Empty() {
  CMem* heap = QuarrinHeap();
  for (UINT i = 0; i < count; ++i) {
    delete_object(objects[i]);
    heap->Free(keys[i]);
    objects[i] = nullptr;
    keys[i] = nullptr;
  }
  count = 0;
}

// The cache still owns the object it returns, which lives until eviction or Empty. With capacity 3
// and A, B, C held, selecting A gives B, C, A; a new D then evicts B, leaving C, A, D.
void* CObjCache::Select(const void* key) {
  if (!objects || !keys || !key) return nullptr;
  // Newest first.
  for (UINT i = count; i-- > 0;) {
    // All keySize bytes count, so fonts whose names differ only after the terminator are separate
    // entries.
    if (std::memcmp(keys[i], key, keySize) != 0) continue;
    void* object = objects[i];
    BYTE* copy = keys[i];
    if (i + 1 < count) {
      std::memmove(objects + i, objects + i + 1, (count - i - 1) * sizeof(void*));
      std::memmove(keys + i, keys + i + 1, (count - i - 1) * sizeof(BYTE*));
      objects[count - 1] = object;
      keys[count - 1] = copy;
    }
    return object;
  }

  // Created before anything is evicted, so a failure leaves the cache as it was.
  void* object = create_object(key);
  if (!object) return nullptr;
  BYTE* copy;
  if (count == capacity) {
    delete_object(objects[0]);
    // The evicted entry's key buffer is reused, so a full cache needs no allocation.
    copy = keys[0];
    std::memmove(objects, objects + 1, (count - 1) * sizeof(void*));
    std::memmove(keys, keys + 1, (count - 1) * sizeof(BYTE*));
    --count;
  } else {
    copy = static_cast<BYTE*>(QuarrinHeap()->Alloc(keySize, FALSE));
    if (!copy) {
      // Nothing can be cached: the new object is dropped again.
      delete_object(object);
      return nullptr;
    }
  }
  std::memcpy(copy, key, keySize);
  objects[count] = object;
  keys[count] = copy;
  ++count;
  return object;
}

// ---- CGdiCache ----

CGdiCache::CGdiCache(UINT cap, UINT size) : CObjCache(cap, size) {}

CGdiCache::~CGdiCache() { Empty(); }

void CGdiCache::delete_object(void* object) {
  if (object) DeleteObject(static_cast<HGDIOBJ>(object));
}

// With a dc, the result is the object previously selected there, not the cached one.
void* CGdiCache::Select(HDC dc, const void* key) {
  void* object = Select(key);
  if (!object || !dc) return object;
  return SelectObject(dc, static_cast<HGDIOBJ>(object));
}

// ---- brushes ----

CGdiBrushCache::CGdiBrushCache(UINT cap) : CGdiCache(cap, sizeof(GDIBRUSHKEY)) {}

CGdiBrushCache::~CGdiBrushCache() { Empty(); }

void* CGdiBrushCache::create_object(const void* key) {
  GDIBRUSHKEY k;
  std::memcpy(&k, key, sizeof k);
  switch (k.kind) {
    case 0:
      return CreateSolidBrush(k.color);
    case 1:
      return GetStockObject(NULL_BRUSH);
    default:
      return nullptr;
  }
}

// The stock brush belongs to the system, so it is left alone.
void CGdiBrushCache::delete_object(void* object) {
  if (object && object != GetStockObject(NULL_BRUSH)) DeleteObject(static_cast<HGDIOBJ>(object));
}

// ---- fonts ----

CGdiFontCache::CGdiFontCache(UINT cap) : CGdiCache(cap, sizeof(LOGFONTW)) {}

CGdiFontCache::~CGdiFontCache() { Empty(); }

void* CGdiFontCache::create_object(const void* key) {
  LOGFONTW f;
  std::memcpy(&f, key, sizeof f);
  return CreateFontIndirectW(&f);
}

// ---- pens ----

CGdiPenCache::CGdiPenCache(UINT cap) : CGdiCache(cap, sizeof(LOGPEN)) {}

CGdiPenCache::~CGdiPenCache() { Empty(); }

void* CGdiPenCache::create_object(const void* key) {
  LOGPEN p;
  std::memcpy(&p, key, sizeof p);
  return CreatePenIndirect(&p);
}
