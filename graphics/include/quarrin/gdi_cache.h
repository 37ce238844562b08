// CObjCache, a small most-recently-used cache of objects keyed by fixed-size
// byte strings, and the GDI brush, font and pen caches built on it.
//
// Keys are compared as raw bytes. A cache holds at most capacity objects; when
// a new key comes to a full cache, the oldest object is deleted. Every derived
// cache empties itself in its own destructor, so that its own delete_object
// is the one used.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

class QUARRIN_API CObjCache {
 public:
  CObjCache(UINT capacity, UINT keySize);
  ~CObjCache();  // deletes what is still cached (CObjCache's delete_object does nothing)

  virtual void* create_object(const void* key) = 0;
  virtual void delete_object(void* object);

  // The object for key, created on a miss; nullptr when it cannot be created.
  void* Select(const void* key);

  CObjCache(const CObjCache&) = delete;
  CObjCache& operator=(const CObjCache&) = delete;

 protected:
  // Deletes every cached object with the present delete_object and frees the
  // key copies; the cache is empty after it.
  void Empty();

  UINT count;     // entries in use
  UINT capacity;  // at least 1
  UINT keySize;
  void** objects;  // oldest first, newest last (library heap)
  BYTE** keys;     // each entry's key copy (library heap)
};

class QUARRIN_API CGdiCache : public CObjCache {
 public:
  CGdiCache(UINT capacity, UINT keySize);
  ~CGdiCache();

  void* create_object(const void* key) override = 0;
  void delete_object(void* object) override;  // DeleteObject

  using CObjCache::Select;
  // Select (key); with a dc, the object is selected into it and the object
  // that dc held before is answered. nullptr when there is no object.
  void* Select(HDC dc, const void* key);
};

// Key: uint32 kind, COLORREF colour, uint32 not read. Kind 0 makes a solid
// brush, kind 1 answers the predefined NULL_BRUSH (never deleted).
struct GDIBRUSHKEY {
  DWORD kind;
  COLORREF color;
  DWORD reserved;
};
static_assert(sizeof(GDIBRUSHKEY) == 12, "brush keys are 12 bytes");

class QUARRIN_API CGdiBrushCache final : public CGdiCache {
 public:
  explicit CGdiBrushCache(UINT capacity);
  ~CGdiBrushCache();
  void* create_object(const void* key) override;
  void delete_object(void* object) override;
};

// Key: a whole LOGFONTW.
class QUARRIN_API CGdiFontCache final : public CGdiCache {
 public:
  explicit CGdiFontCache(UINT capacity);
  ~CGdiFontCache();
  void* create_object(const void* key) override;
};

// Key: a whole LOGPEN.
class QUARRIN_API CGdiPenCache final : public CGdiCache {
 public:
  explicit CGdiPenCache(UINT capacity);
  ~CGdiPenCache();
  void* create_object(const void* key) override;
};
