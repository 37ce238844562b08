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

class CFileIO;
class CAudioLib;
class CResfile;

enum RESKEY : UINT {
  RESKEY_DIRECTORY = 0,
  RESKEY_DATA = 1,
};
constexpr UINT RESKEY_COUNT = 5;

enum RESTYPE : UINT {
  RESTYPE_NONE = 0,
  RESTYPE_ALIAS = 1,
  RESTYPE_DIB = 2,
  RESTYPE_DATA = 3,
  RESTYPE_PALETTE = 4,
  RESTYPE_SOUND = 5,
  RESTYPE_GROUP = 6,
  RESTYPE_DIBREF = 7,
  RESTYPE_DIBLIST = 8,
  RESTYPE_DIBTILE = 9,
  RESTYPE_BLOB = 10,
  RESTYPE_GROUPEX = 11,
  RESTYPE_STRING = 12,
};

// A key block: where it lies in the file and how many bytes it has.
struct RESKEYREC {
  DWORD offset;
  DWORD size;
};
static_assert(sizeof(RESKEYREC) == 8, "RESKEYREC is 8 bytes in resource files");

struct RESFILEHDR {
  DWORD magic;     // "QUEN"
  DWORD version;   // 0x00010000
  DWORD reserved;  // not read
  WORD bitDepth;   // bits per pixel of the file's bitmaps
  WORD reserved2;  // not read
  RESKEYREC keys[RESKEY_COUNT];
};
static_assert(sizeof(RESFILEHDR) == 56, "RESFILEHDR is 56 bytes in resource files");

// A directory entry.
struct RESDIRREC {
  DWORD offset;  // file offset (types 2-5), data-block offset (6-12) or target id (alias)
  DWORD size;    // bytes of the record; characters for strings
  WORD type;     // RESTYPE
  WORD reserved;
};
static_assert(sizeof(RESDIRREC) == 12, "RESDIRREC is 12 bytes in resource files");

constexpr DWORD RESFILE_MAGIC = 0x4E455551;  // the ASCII bytes "QUEN"
constexpr DWORD RESFILE_VERSION = 0x00010000;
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
  // frees it); NULL when closed, k > 4, the block is empty or cannot be read.
  void* LoadKeyResource(RESKEY k, UINT* size);
  // The object of a record: a pointer into the data block (types 6-12, valid
  // while the file is open), a CDibData (2), a block of the library heap (3),
  // a CDibPal (4) or a CAudioSnd (5). NULL when it cannot be had.
  void* LoadResource(UINT id, UINT* size);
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
  CFileIO* file;         // NULL when closed
  BYTE* data;            // the data block (library heap); NULL when the file has none
  RESDIRREC* directory;  // library heap
  CAudioLib* audio;      // maker of sound objects; NULL: sounds load nothing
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
