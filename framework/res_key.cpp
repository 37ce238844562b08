/*
 * Binds resource files to one-byte keys and hands out their resources with a use count for each.
 * The top byte of a resource id selects one of the map's 256 entries, and its index selects a pair
 * of data and count in that entry's table. The first Load of an id goes to the key's CResMgr and
 * later ones only count up; the last Free releases the data. RESKEY_DYNAMIC has no file behind it:
 * its table holds bitmap objects registered at run time. Draw objects reach all this through
 * ResProc, which also turns positions within a group into full ids.
 */
#include <telbor/res_key.h>

#include <telbor/audio_handler.h>
#include <telbor/telbor_heap.h>
#include <telbor/title.h>

#include <quarrin/dib_obj.h>
#include <quarrin/draw_obj.h>
#include <quarrin/file_io.h>
#include <quarrin/mem.h>

#include <cstdlib>
#include <cstring>

#include "telbor_private.h"

namespace {

// Error ids of the library's string table.
constexpr UINT kErrorFile = 32772;
constexpr UINT kErrorMemory = 32776;
constexpr UINT kDynamicGrow = 8;

CAudioLib* TitleAudio() {
  if (!pTitle) return nullptr;
  CAudioHandler* audio = pTitle->GetAudioHandler();
  return audio ? audio->GetAudioLib() : nullptr;
}

// The title's answer to an error that offers a retry: TRUE to try again.
BOOL Retry(UINT id, LPCWSTR text) {
  // Without a title there is nobody to ask, so the answer is no and the retry loops in Bind end.
  if (!pTitle) return FALSE;
  return pTitle->OnError(id, 0, (LPARAM)text, TRUE) == IDRETRY;
}

}  // namespace

// ---- CResKey ----

CResKey::CResKey(LPCWSTR p) : CResMgr(TitleAudio()), opened(FALSE) {
  path[0] = 0;
  if (p) lstrcpyn(path, p, kMaxPath);
  // An index of ~0u is beyond any count, which makes Add append.
  if (pTitle) pTitle->GetResKeyList().Add(static_cast<CResKey*>(this), ~0u);
}

CResKey::~CResKey() {
  CResMgr::Close();
  if (pTitle) pTitle->GetResKeyList().Remove(static_cast<void*>(static_cast<CResKey*>(this)));
}

UINT CResKey::GetClassID() const { return CLASSID_RESKEY; }

// Gives back the id itself when it is out of range or no alias. In an alias record the offset
// field holds the id of the target.
UINT CResKey::GetAliasTarget(UINT id) {
  if (ResIdIndex(id) >= table.Size() || file.GetRecType(id) != RESTYPE_ALIAS) return id;
  return file.GetRecOffset(id);
}

// Succeeds at once when the file is already open or the key has no path; after a failure opened
// stays FALSE, so Bind can simply call again.
BOOL CResKey::OpenFile() {
  if (opened || !path[0]) return TRUE;
  opened = CResMgr::Open(path);
  return opened;
}

// With a map as ctx, the key byte of the id picks the owning file, so one file's resource can use
// another's. The qualified call skips this override, which would otherwise call itself again. Load
// works the same way.
void* CResKey::Free(UINT id, void* ctx) {
  CResKeyMap* map = static_cast<CResKeyMap*>(ctx);
  CResKey* owner = map ? map->GetKey((BYTE)ResIdKey(id)) : this;
  if (owner) owner->CResMgr::Free(id, ctx);
  return nullptr;
}

void* CResKey::Load(UINT id, void* ctx) {
  CResKeyMap* map = static_cast<CResKeyMap*>(ctx);
  CResKey* owner = map ? map->GetKey((BYTE)ResIdKey(id)) : this;
  return owner ? owner->CResMgr::Load(id, ctx) : nullptr;
}

// ---- CDynamicResKey ----

void* CDynamicResKey::Free(UINT id, void* ctx) {
  CResKeyMap* map = static_cast<CResKeyMap*>(ctx);
  if (!map) return nullptr;
  // The map hands the object over by clearing its slot first.
  void* object = map->Find(RESID_DYNAMIC | ResIdIndex(id), FALSE);
  // The table stores plain pointers, so whatever was given to AddResource has to be a CDibObj.
  if (object) delete static_cast<CDibObj*>(object);
  return nullptr;
}

// ---- CResKeyArray ----

CResKeyArray::~CResKeyArray() { Clear(); }

void CResKeyArray::DeleteItem(void* item) {
  if (item) delete static_cast<CResKey*>(item);
}

// ---- CResKeyMap ----

TELBOR_DEFINE_ALLOCATOR(CResKeyMap)

CResKeyMap::CResKeyMap() { memset(entries, 0, sizeof(entries)); }

CResKeyMap::~CResKeyMap() { UnbindAll(); }

// The one gate to the tables: nullptr for an unbound key, a key without a table yet, or an index
// at or past records.
CResKeyMap::PAIR* CResKeyMap::PairOf(UINT id) const {
  const ENTRY& e = entries[ResIdKey(id)];
  if (!e.key || !e.table) return nullptr;
  const UINT index = ResIdIndex(id);
  return index < e.records ? &e.table[index] : nullptr;
}

UINT CResKeyMap::GetUseCount(UINT id) const {
  if (id == RESID_NONE) return 0;
  const PAIR* pair = PairOf(id);
  return pair ? pair->count : 0;
}

CResKey* CResKeyMap::Bind(BYTE key, LPCWSTR file, LPCWSTR searchPath) {
  if (key == RESKEY_DYNAMIC) return nullptr;
  // The old file goes before the new one is tried, so a failed Bind leaves the key empty.
  Unbind(key);
  if (!pTitle || !file) return nullptr;
  CResKey* k;
  while ((k = pTitle->CreateResKey(file, searchPath)) == nullptr)
    if (!Retry(kErrorMemory, nullptr)) return nullptr;
  ENTRY& e = entries[key];
  // Stored before the file is opened, because Unbind does nothing for an entry without a key and
  // could not release this one on failure.
  e.key = k;
  while (!k->OpenFile()) {
    if (!Retry(kErrorFile, k->GetPath())) {
      Unbind(key);
      return nullptr;
    }
  }
  const UINT count = k->GetNumResources();
  for (;;) {
    CMem* heap = TelborHeap();
    // A file with no resources still gets one pair, since a null table means out of memory here;
    // records stays 0, so that pair is never reached.
    e.table = heap ? static_cast<PAIR*>(heap->Alloc((count ? count : 1) * (UINT)sizeof(PAIR), TRUE)) : nullptr;
    if (e.table) break;
    if (!Retry(kErrorMemory, nullptr)) {
      Unbind(key);
      return nullptr;
    }
  }
  // Set only once the table exists; until then it is 0 and PairOf refuses every index.
  e.records = count;
  return k;
}

void CResKeyMap::Unbind(BYTE key) {
  ENTRY& e = entries[key];
  if (!e.key) return;
  CResKey* k = e.key;
  if (e.table) {
    for (UINT i = e.records; i-- > 0;) {
      PAIR& pair = e.table[i];
      // A used pair is released once whatever its count, so pointers still held from this key are
      // invalid after Unbind.
      if (pair.count == 0) continue;
      if (key == RESKEY_DYNAMIC) {
        // The slot is emptied before the delete, so the object can no longer be found in the map
        // while its destructor runs.
        void* object = pair.data;
        pair.data = nullptr;
        pair.count = 0;
        if (object) delete static_cast<CDibObj*>(object);
      } else {
        // Rebuilds the id from its parts: key 2 and index 5 give 0x02000005 plus the
        // RESID_ABSOLUTE bit.
        k->CResMgr::Free((UINT)key << 24 | RESID_ABSOLUTE | i, this);
        pair.data = nullptr;
        pair.count = 0;
      }
    }
    if (CMem* heap = TelborHeap()) heap->Free(e.table);
  }
  e.key = nullptr;
  e.table = nullptr;
  e.records = 0;
  // Bind and AddResource take no extra reference, so this gives back the one the key came with.
  k->Release();
}

void CResKeyMap::UnbindAll() {
  // The counter is a UINT because a BYTE would wrap from 255 to 0 and never end the loop.
  for (UINT key = 0; key < 256; key++) Unbind((BYTE)key);
}

void* CResKeyMap::Load(UINT id) {
  if (id == RESID_NONE) return nullptr;
  PAIR* pair = PairOf(id);
  if (!pair) return nullptr;
  if (pair->count != 0) {
    pair->count++;
    return pair->data;
  }
  if (ResIdKey(id) == RESKEY_DYNAMIC) return nullptr;  // a free slot
  // Counted before the load and set back to 0 if it fails, so a later call tries again. Two
  // successful loads leave a count of 2 and need two calls of Free.
  pair->count = 1;
  void* data = entries[ResIdKey(id)].key->CResMgr::Load(id, this);
  // The table may not move, but the pair is looked up again all the same: a
  // nested load never touches this map's tables.
  pair = PairOf(id);
  if (!data) {
    if (pair) pair->count = 0;
    return nullptr;
  }
  if (pair) pair->data = data;
  return data;
}

// Never loads anything. With addRef a use is counted only if there is data, and the caller then
// owes a Free.
void* CResKeyMap::Find(UINT id, BOOL addRef) {
  if (id == RESID_NONE) return nullptr;
  PAIR* pair = PairOf(id);
  if (!pair) return nullptr;
  if (addRef && pair->data) pair->count++;
  return pair->data;
}

void CResKeyMap::Free(UINT id) {
  if (id == RESID_NONE) return;
  PAIR* pair = PairOf(id);
  if (!pair) return;
  if (pair->count >= 2) {
    pair->count--;
    return;
  }
  if (pair->count == 1) {
    CResKey* k = entries[ResIdKey(id)].key;
    if (ResIdKey(id) == RESKEY_DYNAMIC) {
      k->Free(id, this);  // deletes the object
    } else {
      k->CResMgr::Free(id, this);
    }
  }
  // Cleared only now, because CDynamicResKey::Free finds its object through this slot.
  pair->data = nullptr;
  pair->count = 0;
}

UINT CResKeyMap::GetResType(UINT id) {
  if (id == RESID_NONE) return RESTYPE_NONE;
  CResKey* k = entries[ResIdKey(id)].key;
  if (!k) return RESTYPE_NONE;
  if (ResIdKey(id) == RESKEY_DYNAMIC) {
    // The programs register tiled bitmaps.
    const PAIR* pair = PairOf(id);
    return pair && pair->data ? RESTYPE_DIBTILE : RESTYPE_NONE;
  }
  return k->GetResType(id);
}

// Follows one alias step within the same key. An alias that names itself or an index out of range
// gives RESTYPE_NONE; an alias of an alias gives RESTYPE_ALIAS, which the bitmap checks refuse.
UINT CResKeyMap::GetTargetType(UINT id) {
  const UINT type = GetResType(id);
  if (type != RESTYPE_ALIAS) return type;
  CResKey* k = entries[ResIdKey(id)].key;
  const UINT target = k->GetAliasTarget(id);
  if (target == id || ResIdIndex(target) >= entries[ResIdKey(id)].records) return RESTYPE_NONE;
  return k->GetResType(target);
}

UINT CResKeyMap::GetRecSize(UINT id) {
  if (id == RESID_NONE) return 0;
  CResKey* k = entries[ResIdKey(id)].key;
  if (!k || ResIdKey(id) == RESKEY_DYNAMIC || ResIdIndex(id) >= entries[ResIdKey(id)].records) return 0;
  return k->GetRecSize(id);
}

UINT CResKeyMap::GetIndexedResourceID(UINT group, UINT index) {
  if (group == RESID_NONE) return RESID_NONE;
  CResKey* k = entries[ResIdKey(group)].key;
  if (!k || ResIdKey(group) == RESKEY_DYNAMIC) return RESID_NONE;
  UINT member = RESID_NONE;
  if (!k->GetIndexedResId(&member, group, index)) return RESID_NONE;
  return member;
}

// Probes positions from 0 until one has no member, so the cost grows with the group.
UINT CResKeyMap::GetNumGroupResources(UINT group) {
  UINT n = 0;
  while (n < 0x10000 && GetIndexedResourceID(group, n) != RESID_NONE) n++;
  return n;
}

void CResKeyMap::GetDibSize(UINT id, SIZE& size) {
  // Zeroed first, so every early return reports an empty size.
  size.cx = 0;
  size.cy = 0;
  if (id == RESID_NONE) return;
  CResKey* k = entries[ResIdKey(id)].key;
  if (!k || ResIdKey(id) == RESKEY_DYNAMIC) return;
  // Only bitmap records build bitmap objects (an alias is taken for what it names).
  const UINT type = GetTargetType(id);
  if (type != RESTYPE_DIB && type != RESTYPE_DIBREF && type != RESTYPE_DIBLIST && type != RESTYPE_DIBTILE) return;
  // Goes past the map's own Load, which leaves the pair's count alone; the Free below balances it.
  void* object = k->CResMgr::Load(id, this);
  if (!object) return;
  {
    const CDibObj* dib = static_cast<const CDibObj*>(object);
    size.cx = dib->bounds.right - dib->bounds.left;
    size.cy = dib->bounds.bottom - dib->bounds.top;
  }
  k->CResMgr::Free(id, this);
}

UINT CResKeyMap::LoadString(UINT id, WCHAR* buf, UINT size) {
  if (id == RESID_NONE) return 0;
  CResKey* k = entries[ResIdKey(id)].key;
  if (!k || ResIdKey(id) == RESKEY_DYNAMIC || ResIdIndex(id) >= entries[ResIdKey(id)].records) return 0;
  return k->LoadStringW(id, buf, size);
}

UINT CResKeyMap::AddResource(void* object) {
  ENTRY& e = entries[RESKEY_DYNAMIC];
  CMem* heap = TelborHeap();
  if (!heap) return RESID_NONE;
  if (!e.key) {
    CDynamicResKey* k = new CDynamicResKey;
    if (!k) return RESID_NONE;
    PAIR* table = static_cast<PAIR*>(heap->Alloc(kDynamicGrow * (UINT)sizeof(PAIR), TRUE));
    if (!table) {
      k->Release();
      return RESID_NONE;
    }
    // The entry is filled in only when both key and table exist, so a failure leaves it unbound.
    e.key = k;
    e.table = table;
    e.records = kDynamicGrow;
  }
  UINT slot = 0;
  while (slot < e.records && e.table[slot].data) slot++;
  // Freed slots are reused before the table grows. With all 8 slots taken it grows to 16 and the
  // new object gets slot 8.
  if (slot == e.records) {
    if (e.records + kDynamicGrow > 0x10000) return RESID_NONE;
    PAIR* grown = static_cast<PAIR*>(heap->Realloc(e.table, (e.records + kDynamicGrow) * (UINT)sizeof(PAIR), TRUE));
    if (!grown) return RESID_NONE;
    // The search above takes a slot with null data as free, so the added pairs must start as
    // zeros.
    memset(grown + e.records, 0, kDynamicGrow * sizeof(PAIR));
    e.table = grown;
    e.records += kDynamicGrow;
  }
  e.table[slot].data = object;
  // The caller starts with one use; the Free that gives it back deletes the object.
  e.table[slot].count = 1;
  return RESID_DYNAMIC | slot;
}

BOOL CResKeyMap::EnumResourceKeys(KEYENUMPROC proc, UINT a, LPARAM b) {
  if (!proc) return TRUE;
  for (UINT key = 0; key < 256; key++) {
    if (!entries[key].key) continue;
    if (!proc((BYTE)key, a, b)) return FALSE;
  }
  return TRUE;
}

BOOL CResKeyMap::EnumResources(RESENUMPROC proc, BYTE firstKey, BYTE lastKey, BOOL all, UINT a, LPARAM b) {
  if (!proc) return TRUE;
  for (UINT key = firstKey; key <= lastKey; key++) {
    // The bound is read again on each pass: if proc unbinds the key, records is 0 and the loop
    // ends.
    for (UINT i = 0; i < entries[key].records; i++) {
      const ENTRY& e = entries[key];
      if (!e.key || !e.table) break;
      RESENUMREC rec;
      BOOL loaded;
      if (key == RESKEY_DYNAMIC) {
        rec.id = RESID_DYNAMIC | i;
        rec.type = e.table[i].data ? RESTYPE_DIBTILE : RESTYPE_NONE;
        rec.size = 0;
        loaded = e.table[i].data != nullptr;
      } else {
        // Lookups use this id without a type, while rec.id also carries the type.
        const UINT plain = key << 24 | RESID_ABSOLUTE | i;
        rec.type = e.key->GetResType(plain);
        rec.id = MakeResId(key, rec.type, i);
        rec.size = e.key->GetRecSize(plain);
        loaded = e.key->IsLoaded(plain);
      }
      if (!all && !loaded) continue;
      // The loaded flag shares the field with the count, so proc has to mask it off to read the
      // number of uses.
      rec.count = e.table[i].count | (loaded ? RESENUM_LOADED : 0);
      if (!proc(rec, a, b)) return FALSE;
    }
    if (key == 255) break;
  }
  return TRUE;
}

void* CResKeyMap::ResProc(void* data, CDrawObj* obj, int load, UINT* id) {
  CResKeyMap* map = static_cast<CResKeyMap*>(data);
  if (!map || !id) return nullptr;
  // A nonzero load asks for the data, zero gives it back. Loading replaces a group position in *id
  // with the member's full id, which the caller must keep for the later free.
  if (load) {
    if (!(*id & RESID_ABSOLUTE)) {
      // A position in the group of the draw object that asks.
      const UINT member = obj ? map->GetIndexedResourceID(obj->GetResId(), *id & 0xFFFF) : RESID_NONE;
      if (member == RESID_NONE) return nullptr;
      *id = member;
    }
    // The draw objects take what they get for a bitmap: any other record (a
    // group, a sound, a string) is refused rather than handed over.
    const UINT type = map->GetTargetType(*id);
    if (type != RESTYPE_DIB && type != RESTYPE_DIBREF && type != RESTYPE_DIBLIST && type != RESTYPE_DIBTILE)
      return nullptr;
    return map->Load(*id);
  }
  // An id without the bit is still a group position that was never resolved, so it holds no use to
  // give back.
  if (*id & RESID_ABSOLUTE) map->Free(*id);
  return nullptr;
}
