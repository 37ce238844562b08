// Resource keys and the scene's resource-key map.
//
// A resource id is 32 bits: bits 31-24 the key (0-254 a resource file bound in
// the scene, 255 the objects registered at run time), bit 23 set when the id
// names a record itself (clear: the low 16 bits are a position in the group of
// the draw object that asks), bits 21-16 the record type, bits 15-0 the record
// index (for key 255 the slot). ~0 names no resource.
//
// A CResKey is one opened resource file, shared by every scene that binds the
// same path (CTitle::CreateResKey). A scene's CResKeyMap maps the 256 keys to
// their CResKey and counts the uses of every record it loaded, so that a
// record is freed when its last user lets it go. The map is also the resource
// procedure of the scene's draw objects.
#pragma once

#include <telbor/ptr_array.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

#include <quarrin/res_mgr.h>

class CDrawObj;
class CResKeyMap;

constexpr UINT RESID_NONE = ~0u;
constexpr UINT RESID_ABSOLUTE = 0x00800000u;
constexpr UINT RESKEY_DYNAMIC = 255;
constexpr UINT RESID_DYNAMIC = 0xFF800000u;  // | slot

inline UINT MakeResId(UINT key, UINT type, UINT index) {
  return key << 24 | (0x80u | type) << 16 | (index & 0xFFFF);
}
inline UINT ResIdKey(UINT id) { return id >> 24; }
inline UINT ResIdIndex(UINT id) { return id & 0xFFFF; }

// What EnumResources hands to its callback.
struct RESENUMREC {
  UINT id;     // absolute
  UINT type;
  UINT size;   // bytes
  UINT count;  // uses in the map; bit 31 set when the manager has the record loaded
};
constexpr UINT RESENUM_LOADED = 0x80000000u;

class TELBOR_API CResKey : public CResMgr, public CTelborBaseObj {
 public:
  static constexpr UINT kMaxPath = 262;

  // Builds the manager with the title's audio library, copies path (nullptr
  // leaves it empty) and joins the title's key list. Keys of files are made
  // through CTitle::CreateResKey, which shares them by path.
  explicit CResKey(LPCWSTR path);
  // Closes the manager and leaves the title's key list.
  ~CResKey() override;
  UINT GetClassID() const override;

  // Records that a group names may carry another key: both route by the id's
  // key through the map given as ctx, so that a load and its free meet the
  // same file.
  void* Free(UINT id, void* ctx) override;
  void* Load(UINT id, void* ctx) override;
  // TRUE at once when the file is open already (another holder opened it) or
  // the path is empty; else opens it.
  virtual BOOL OpenFile();

  LPCWSTR GetPath() const { return path; }
  UINT GetRecSize(UINT id) { return file.GetRecSize(id); }
  // The id an alias record names (its own id for any other record).
  UINT GetAliasTarget(UINT id);
  BOOL IsOpen() const { return opened; }

 private:
  WCHAR path[kMaxPath];
  BOOL opened;
};

// The key of key 255: the objects a program registers (AddResource). No file.
class TELBOR_API CDynamicResKey : public CResKey {
 public:
  CDynamicResKey() : CResKey(nullptr) {}
  // Deletes the object in slot id & 0xFFFF of the map's key 255.
  void* Free(UINT id, void* ctx) override;
};

// The title's key list: deletes each key it drops.
class TELBOR_API CResKeyArray : public CQuickObjectPtrArray {
 public:
  CResKeyArray() : CQuickObjectPtrArray(0u) {}
  ~CResKeyArray() override;
  void DeleteItem(void* item) override;
  CResKey* GetKey(UINT index) const { return static_cast<CResKey*>(GetAt(index)); }
};

class TELBOR_API CResKeyMap {
 public:
  typedef BOOL (*KEYENUMPROC)(BYTE key, UINT a, LPARAM b);
  typedef BOOL (*RESENUMPROC)(RESENUMREC& rec, UINT a, LPARAM b);

  CResKeyMap();
  // Unbinds every key.
  ~CResKeyMap();
  CResKeyMap(const CResKeyMap&) = delete;
  CResKeyMap& operator=(const CResKeyMap&) = delete;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // Binds key (0-254) to file found on searchPath, sharing an open key of the
  // same path. Out of memory (32776) and a file that cannot be opened (32772)
  // go to the title's OnError with a retry; giving up leaves the key unbound
  // and answers nullptr. Key 255 answers nullptr.
  CResKey* Bind(BYTE key, LPCWSTR file, LPCWSTR searchPath);
  // Frees every record the map loaded through the key, drops the key.
  void Unbind(BYTE key);
  void UnbindAll();

  // The record's data with one more use (loaded on first use); nullptr when it
  // does not exist or cannot be loaded.
  void* Load(UINT id);
  // The data when loaded, else nullptr; with addRef a loaded record gets one more use.
  void* Find(UINT id, BOOL addRef);
  // One use less; the last frees the record (for key 255: deletes the object).
  void Free(UINT id);

  UINT GetResType(UINT id);
  // The type of the record id leads to: an alias is followed once.
  UINT GetTargetType(UINT id);
  UINT GetRecSize(UINT id);
  // The index-th member of a group, RESID_NONE when there is none.
  UINT GetIndexedResourceID(UINT group, UINT index);
  UINT GetNumGroupResources(UINT group);
  // The bitmap's bounds size; 0 x 0 when it cannot be loaded.
  void GetDibSize(UINT id, SIZE& size);
  UINT LoadString(UINT id, WCHAR* buf, UINT size);
  // Registers a bitmap object (deleted through its virtual destructor when its
  // last use ends); its dynamic id, or RESID_NONE.
  UINT AddResource(void* object);

  // proc for every bound key, 0 to 255; 0 from proc stops and answers 0.
  BOOL EnumResourceKeys(KEYENUMPROC proc, UINT a, LPARAM b);
  // proc for every record of the bound keys firstKey to lastKey in key and
  // index order (without all: only the records the manager has loaded).
  BOOL EnumResources(RESENUMPROC proc, BYTE firstKey, BYTE lastKey, BOOL all, UINT a, LPARAM b);

  // The resource procedure of the scene's draw objects (data = the map): a
  // relative id is made the member of the asking object's group; only bitmap
  // records (an alias for what it names) are loaded, anything else gives nullptr.
  static void* ResProc(void* map, CDrawObj* obj, int load, UINT* id);

  CResKey* GetKey(BYTE key) const { return entries[key].key; }
  // Uses of a record counted in the map (0 when none or out of range).
  UINT GetUseCount(UINT id) const;

 private:
  struct PAIR {
    void* data;
    UINT count;
  };
  struct ENTRY {
    CResKey* key;
    PAIR* table;
    UINT records;
  };

  PAIR* PairOf(UINT id) const;

  ENTRY entries[256];
};
