// CResfile, the reader of one resource file (.kvd), and the file's records.
//
// A resource file starts with a 56-byte header (magic "QUEN", version 1.0, the
// bit depth of its bitmaps and five key blocks). Key block 0 is the directory
// of 12-byte entries, key block 1 the data block holding the small records
// (groups, positioned bitmaps, bitmap lists, tile sets, blobs, strings); the
// large records (bitmaps, raw data, palettes, sounds) stay in the file and are
// read when they are loaded. All fields are little-endian and are read from
// bytes field by field.
//
// The file is outside input: OpenFile refuses a file any of whose records does
// not lie inside the file or the data block, whose counts do not fit their
// records, or whose strings are not terminated, and every load checks again.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <kvd/format.h>

class CFileIO;
class CAudioLib;
class CResfile;

// The record types, key blocks and file records are the format's own.
using kvd::RESKEY;
using kvd::RESKEY_DATA;
using kvd::RESKEY_DIRECTORY;
using kvd::RESTYPE;
using kvd::RESTYPE_ALIAS;
using kvd::RESTYPE_BLOB;
using kvd::RESTYPE_DATA;
using kvd::RESTYPE_DIB;
using kvd::RESTYPE_DIBLIST;
using kvd::RESTYPE_DIBREF;
using kvd::RESTYPE_DIBTILE;
using kvd::RESTYPE_GROUP;
using kvd::RESTYPE_GROUPEX;
using kvd::RESTYPE_NONE;
using kvd::RESTYPE_PALETTE;
using kvd::RESTYPE_SOUND;
using kvd::RESTYPE_STRING;
using kvd::RESDIRREC;
using kvd::RESFILEHDR;
using kvd::RESKEYREC;

constexpr UINT RESKEY_COUNT = kvd::kKeyCount;
constexpr DWORD RESFILE_MAGIC = kvd::kMagic;  // the ASCII bytes "QUEN"
constexpr DWORD RESFILE_VERSION = kvd::kVersion;
constexpr UINT RESFILE_LOADSIZE = 16384;  // default chunk of chunked reads

// Progress callback of chunked reads; its result is not used.
typedef int (*LOADPROC)(CResfile* file, void* data);

class QUARRIN_API CResfile {
 public:
  CResfile();
  ~CResfile();  // closes

  // Opens and checks the file; TRUE at once when already open (path ignored).
  BOOL OpenFile(const WCHAR* path, UINT unused);
  // Frees the directory and the data block and closes the file; always FALSE.
  BOOL CloseFile();
  BOOL IsOpen();
  WORD GetHdrBitDepth();
  UINT GetNumResources();
  // Fields of record id & 0xFFFF as they stand (an alias is not followed);
  // 0 or RESTYPE_NONE beyond the directory.
  UINT GetRecOffset(UINT id);
  UINT GetRecSize(UINT id);
  RESTYPE GetRecType(UINT id);
  // Key block k read whole into a new block of the library heap (the caller
  // frees it); nullptr when closed, k > 4, the block is empty or cannot be read.
  [[nodiscard]] void* LoadKeyResource(RESKEY k, UINT* size);
  // The object of a record: a pointer into the data block (types 6-12, valid
  // while the file is open), a CDibData (2), a block of the library heap (3),
  // a CDibPal (4) or a CAudioSnd (5). nullptr when it cannot be had.
  [[nodiscard]] void* LoadResource(UINT id, UINT* size);
  // Copies string record id into buf (at most n - 1 characters and a
  // terminator); answers min(n, the record's size), 0 for no string record.
  UINT LoadStringW(UINT id, WCHAR* buf, UINT n);
  // Member i of a group, list or tile record.
  BOOL GetIndexedResId(UINT* out, UINT id, UINT i);
  void SetAudio(CAudioLib* audio);
  void SetLoadSize(UINT n);
  UINT GetLoadSize();
  // Installs the progress callback of chunked reads; returns the previous one.
  LOADPROC SetLoadProc(LOADPROC proc, void* data);

  CResfile(const CResfile&) = delete;
  CResfile& operator=(const CResfile&) = delete;

 protected:
  CFileIO* file;         // nullptr when closed
  BYTE* data;            // the data block (library heap); nullptr when the file has none
  RESDIRREC* directory;  // library heap
  CAudioLib* audio;      // maker of sound objects; nullptr: sounds load nothing
  UINT count;            // directory entries
  RESFILEHDR header;
  LOADPROC loadProc;
  void* loadData;
  UINT loadSize;
  UINT fileSize;  // bytes of the open file
  UINT dataSize;  // bytes of the data block

 private:
  BOOL ReadAt(UINT offset, void* buf, UINT n, BOOL chunked);
  BOOL CheckRecord(const RESDIRREC& r) const;
  void* LoadDib(const RESDIRREC& r);
};

// Frees an object that CResfile::LoadResource made for a record of the given
// type (the target's type for an alias): a bitmap (2) through its virtual
// destructor, a raw block (3) through the library heap, a palette (4) with
// operator delete, a sound (5) with audio's SoundDelete (only forgotten when
// audio is nullptr). The other types answer pointers into the data block, which
// are not freed. nullptr objects are ignored.
QUARRIN_API void FreeResObject(RESTYPE type, void* object, CAudioLib* audio);
