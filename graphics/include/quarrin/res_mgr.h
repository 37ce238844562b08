// CResMgr: the records of one resource file as shared, reference-counted
// objects.
//
// Each directory record has one entry. The first Load of a record builds its
// object and loads the records it refers to; every Load adds a reference,
// every Free takes one away, and the object is destroyed when the count
// returns to zero. Free, GetObj, Load and Open are virtual, and every nested
// load and free of a composite record goes through them, so that a derived
// manager can route ids to other managers; ctx travels unchanged to each.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/mem_array.h>
#include <quarrin/res_file.h>

class CAudioLib;

class QUARRIN_API CResMgr {
 public:
  explicit CResMgr(CAudioLib* audio);
  ~CResMgr();  // closes

  // One reference less; at zero the object is destroyed. Always nullptr.
  virtual void* Free(UINT id, void* ctx);
  // The entry's object without a new reference when it has one (an alias is
  // not followed); otherwise Load.
  virtual void* GetObj(UINT id, void* ctx);
  // The record's object with one more reference; nullptr when it cannot be built.
  virtual void* Load(UINT id, void* ctx);
  // Opens the file and makes one zeroed entry per record; FALSE when the
  // manager is open already or the file cannot be opened.
  virtual BOOL Open(const WCHAR* path);

  // Destroys every loaded object regardless of its references and closes the
  // file; always FALSE.
  BOOL Close();
  BOOL IsLoaded(UINT id);
  RESTYPE GetResType(UINT id);
  // Loads each id in order; at the first failure the ones loaded are freed
  // again and the answer is FALSE.
  BOOL LoadList(const UINT* ids, UINT n, void* ctx);
  BOOL FreeList(const UINT* ids, UINT n, void* ctx);  // always FALSE
  // Loads every record in order; FALSE at the first failure.
  BOOL LoadAll(void* ctx);
  // Drops every reference of every entry and destroys the objects.
  void FreeAll(void* ctx);
  BOOL GetIndexedResId(UINT* out, UINT id, UINT i);
  WORD GetHdrBitDepth();
  UINT GetNumResources();
  UINT LoadStringW(UINT id, WCHAR* buf, UINT n);

  CResMgr(const CResMgr&) = delete;
  CResMgr& operator=(const CResMgr&) = delete;

 protected:
  // The record's type is kept from Open on; the member ids of a loaded
  // composite (groups, lists, tile sets, a positioned bitmap's target) are kept
  // while its object lives, so that freeing it asks the file nothing.
  struct ENTRY {
    UINT references;
    void* object;      // nullptr while not loaded
    RESTYPE type;      // the record's own type (an alias: RESTYPE_ALIAS)
    const BYTE* ids;   // little-endian member ids in the data block; nullptr for none
    UINT idCount;      // members that the object holds references on
    BYTE building;     // the object is being built (a record that refers to itself fails)
    // A bitmap whose last reference went: what its record decodes to never
    // changes, so its next load takes it again (pixels and spans made) rather
    // than decoding the record anew. Freed when the file is closed.
    void* kept;
  };

  CResfile file;
  CMemArray<ENTRY> table;  // one entry per record while open, empty when closed
  CAudioLib* audio;  // the sound maker, also given to the reader

 private:
  // The entry index of id after following an alias; FALSE beyond the table.
  BOOL Resolve(UINT& id, UINT& index);
  void* Build(UINT id, void* ctx);
  void* BuildDibRef(const BYTE* rec, void* ctx);
  void* BuildDibList(const BYTE* ids, UINT n, void* ctx);
  void* BuildDibTile(const BYTE* rec, const BYTE* ids, UINT n, void* ctx);
  void Destroy(UINT index, void* ctx);
  // LoadList and FreeList over the little-endian ids of a record.
  BOOL LoadIds(const BYTE* ids, UINT n, void* ctx);
  void FreeIds(const BYTE* ids, UINT n, void* ctx);
  // The type of the record that id names here, an alias followed once.
  RESTYPE TargetType(UINT id);
};
