// CResMgr: the reference-counted cache of a resource file's objects and the
// composite records built from their members.
#include <quarrin/res_mgr.h>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_list.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_pal.h>
#include <quarrin/dib_rec.h>
#include <quarrin/dib_tile.h>
#include <quarrin/mem.h>

namespace {

using kvd::Rd16;
using kvd::Rd32;

// Types whose objects are bitmap objects (CDibObj), drawable in a list.
inline bool Drawable(RESTYPE t) {
  return t == RESTYPE_DIB || t == RESTYPE_DIBREF || t == RESTYPE_DIBLIST || t == RESTYPE_DIBTILE;
}

}  // namespace

CResMgr::CResMgr(CAudioLib* a) : audio(a) { file.SetAudio(a); }

CResMgr::~CResMgr() { Close(); }

BOOL CResMgr::Open(const WCHAR* path) {
  if (file.IsOpen()) return FALSE;
  if (!file.OpenFile(path, 0)) return FALSE;
  const UINT n = file.GetNumResources();
  if (!table.Resize(n)) {
    file.CloseFile();
    return FALSE;
  }
  for (UINT i = 0; i < n; ++i) table[i].type = file.GetRecType(i);
  return TRUE;
}

BOOL CResMgr::Close() {
  FreeAll(nullptr);
  for (UINT i = 0; i < table.Size(); ++i) {
    FreeResObject(RESTYPE_DIB, table[i].kept, audio);
    table[i].kept = nullptr;
  }
  table.Clear();
  // The audio pointer is kept: a manager opened again deletes its sounds too.
  return file.CloseFile();
}

BOOL CResMgr::Resolve(UINT& id, UINT& index) {
  index = id & 0xFFFF;
  if (index >= table.Size()) return FALSE;
  if (table[index].type == RESTYPE_ALIAS) {
    id = file.GetRecOffset(id);
    index = id & 0xFFFF;
    if (index >= table.Size()) return FALSE;
  }
  return TRUE;
}

RESTYPE CResMgr::TargetType(UINT id) {
  UINT index;
  if (!Resolve(id, index)) return RESTYPE_NONE;
  return table[index].type;
}

void* CResMgr::Load(UINT id, void* ctx) {
  const UINT asked = id;
  UINT index;
  if (!Resolve(id, index)) return nullptr;
  ENTRY& e = table[index];
  if (!e.object) {
    // A record met again while its own object is being built refers to itself.
    if (e.building) return nullptr;
    e.building = 1;
    void* object = Build(id, ctx);
    table[index].building = 0;
    if (!object) return nullptr;
    // A sound made through an alias answers to the alias's id, under which
    // its user will free it again.
    if (asked != id && audio && table[index].type == RESTYPE_SOUND)
      audio->SoundSetId(static_cast<CAudioSnd*>(object), asked);
    table[index].object = object;
  }
  table[index].references++;
  return table[index].object;
}

void* CResMgr::Free(UINT id, void* ctx) {
  UINT index;
  if (!Resolve(id, index)) return nullptr;
  ENTRY& e = table[index];
  if (e.references == 0) return nullptr;
  if (--e.references == 0) Destroy(index, ctx);
  return nullptr;
}

void* CResMgr::GetObj(UINT id, void* ctx) {
  const UINT index = id & 0xFFFF;
  if (index >= table.Size()) return nullptr;
  if (table[index].object) return table[index].object;
  return Load(id, ctx);
}

BOOL CResMgr::IsLoaded(UINT id) {
  UINT index;
  return Resolve(id, index) && table[index].object != nullptr;
}

RESTYPE CResMgr::GetResType(UINT id) {
  if ((id & 0xFFFF) >= table.Size()) return RESTYPE_NONE;
  return table[id & 0xFFFF].type;
}

BOOL CResMgr::LoadList(const UINT* ids, UINT n, void* ctx) {
  for (UINT i = 0; i < n; ++i) {
    if (!Load(ids[i], ctx)) {
      for (UINT j = 0; j < i; ++j) Free(ids[j], ctx);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CResMgr::FreeList(const UINT* ids, UINT n, void* ctx) {
  for (UINT i = 0; i < n; ++i) Free(ids[i], ctx);
  return FALSE;
}

BOOL CResMgr::LoadIds(const BYTE* ids, UINT n, void* ctx) {
  for (UINT i = 0; i < n; ++i) {
    if (!Load(Rd32(ids + 4 * i), ctx)) {
      FreeIds(ids, i, ctx);
      return FALSE;
    }
  }
  return TRUE;
}

void CResMgr::FreeIds(const BYTE* ids, UINT n, void* ctx) {
  for (UINT i = 0; i < n; ++i) Free(Rd32(ids + 4 * i), ctx);
}

BOOL CResMgr::LoadAll(void* ctx) {
  for (UINT i = 0; i < table.Size(); ++i)
    if (!Load(i, ctx)) return FALSE;
  return TRUE;
}

void CResMgr::FreeAll(void* ctx) {
  for (UINT i = 0; i < table.Size(); ++i) {
    if (table[i].references == 0) continue;
    table[i].references = 0;
    Destroy(i, ctx);
  }
}

// ---- building ----

void* CResMgr::Build(UINT id, void* ctx) {
  ENTRY& e = table[id & 0xFFFF];
  const RESTYPE type = e.type;
  switch (type) {
    case RESTYPE_DIB:
      if (void* kept = e.kept) {
        e.kept = nullptr;
        return kept;
      }
      return file.LoadResource(id, nullptr);
    case RESTYPE_DATA:
    case RESTYPE_PALETTE:
    case RESTYPE_SOUND:
    case RESTYPE_BLOB:
    case RESTYPE_STRING:
      return file.LoadResource(id, nullptr);
    case RESTYPE_GROUP:
    case RESTYPE_GROUPEX:
    case RESTYPE_DIBREF:
    case RESTYPE_DIBLIST:
    case RESTYPE_DIBTILE: {
      // The reader has checked that the count's ids lie inside the record.
      BYTE* rec = static_cast<BYTE*>(file.LoadResource(id, nullptr));
      if (!rec) return nullptr;
      const BYTE* ids = type == RESTYPE_DIBREF ? rec : rec + kvd::MemberBase(type);
      const UINT n = type == RESTYPE_DIBREF ? 1 : Rd16(rec);
      void* object = nullptr;
      if (type == RESTYPE_DIBREF)
        object = BuildDibRef(rec, ctx);
      else if (type == RESTYPE_DIBLIST)
        object = BuildDibList(ids, n, ctx);
      else if (type == RESTYPE_DIBTILE)
        object = BuildDibTile(rec, ids, n, ctx);
      else
        object = LoadIds(ids, n, ctx) ? rec : nullptr;
      // The members that the object holds references on, freed with it.
      if (object) {
        table[id & 0xFFFF].ids = ids;
        table[id & 0xFFFF].idCount = n;
      }
      return object;
    }
    default:
      return nullptr;
  }
}

// A bitmap placed with its anchor at the record's (x, y): a copy sharing the
// surface of the referenced bitmap.
void* CResMgr::BuildDibRef(const BYTE* rec, void* ctx) {
  const UINT ref = Rd32(rec);
  const int x = (SHORT)Rd16(rec + 4), y = (SHORT)Rd16(rec + 6);
  if (TargetType(ref) != RESTYPE_DIB) return nullptr;
  CDibData* dib = static_cast<CDibData*>(Load(ref, ctx));
  if (!dib) return nullptr;
  CDibData* copy = new CDibData(*dib);
  if (!copy) {
    Free(ref, ctx);
    return nullptr;
  }
  copy->OffsetPos(x - copy->anchor.x, y - copy->anchor.y);
  return static_cast<CDibObj*>(copy);
}

// Bitmaps drawn together: the list holds each member's object as its load
// returned it.
void* CResMgr::BuildDibList(const BYTE* ids, UINT n, void* ctx) {
  for (UINT i = 0; i < n; ++i)
    if (!Drawable(TargetType(Rd32(ids + 4 * i)))) return nullptr;
  CDibList* list = new CDibList(n);
  if (!list) return nullptr;
  for (UINT i = 0; i < n; ++i) {
    const UINT member = Rd32(ids + 4 * i);
    CDibObj* dib = static_cast<CDibObj*>(Load(member, ctx));
    if (!dib || !list->AddDib(dib)) {
      FreeIds(ids, dib ? i + 1 : i, ctx);
      delete list;
      return nullptr;
    }
  }
  return static_cast<CDibObj*>(list);
}

// A grid of bitmaps: every cell id is loaded (0 included, which loads record
// 0) and each non-zero one must name a single bitmap of this file directly.
void* CResMgr::BuildDibTile(const BYTE* rec, const BYTE* ids, UINT n, void* ctx) {
  const DIBTILEHDR h = ReadDibTileHdr(rec + 4);
  // A grid of more cells than any record can name is broken (and would take
  // a cell array of up to gigabytes).
  if ((ULONGLONG)h.cols * h.rows > 0xFFFF) return nullptr;
  CDibTile* tile = new CDibTile;
  if (!tile) return nullptr;
  if (!tile->Init(&h)) {
    delete tile;
    return nullptr;
  }
  for (UINT k = 0; k < n; ++k) {
    const UINT member = Rd32(ids + 4 * k);
    void* object = Load(member, ctx);
    const BOOL ok = object && (member == 0 || (GetResType(member) == RESTYPE_DIB &&
                                               tile->SetDib(static_cast<CDibData*>(object), k)));
    if (!ok) {
      delete tile;
      FreeIds(ids, object ? k + 1 : k, ctx);
      return nullptr;
    }
  }
  return static_cast<CDibObj*>(tile);
}

// ---- destroying ----

void CResMgr::Destroy(UINT index, void* ctx) {
  ENTRY& e = table[index];
  void* object = e.object;
  const BYTE* ids = e.ids;
  const UINT n = e.idCount;
  e.object = nullptr;
  e.ids = nullptr;
  e.idCount = 0;
  if (!object) return;
  // The members go first; a composite only borrows their surfaces.
  if (ids) FreeIds(ids, n, ctx);
  if (e.type == RESTYPE_DIBREF || e.type == RESTYPE_DIBLIST || e.type == RESTYPE_DIBTILE)
    delete static_cast<CDibObj*>(object);  // the copy, list or tile built here
  else if (e.type == RESTYPE_DIB)
    e.kept = object;  // for its next load
  else
    FreeResObject(e.type, object, audio);  // a sound without audio is only forgotten
}

// ---- the reader's operations ----

BOOL CResMgr::GetIndexedResId(UINT* out, UINT id, UINT i) { return file.GetIndexedResId(out, id, i); }

WORD CResMgr::GetHdrBitDepth() { return file.GetHdrBitDepth(); }

UINT CResMgr::GetNumResources() { return file.GetNumResources(); }

UINT CResMgr::LoadStringW(UINT id, WCHAR* buf, UINT n) { return file.LoadStringW(id, buf, n); }
