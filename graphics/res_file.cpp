// CResfile: header and directory checks, chunked reads and the typed objects
// of the records.
#include <quarrin/res_file.h>

#include <new>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_pal.h>
#include <quarrin/dib_rec.h>
#include <quarrin/file_io.h>
#include <quarrin/mem.h>

namespace {

using kvd::Rd16;
using kvd::Rd32;

// Written as a subtraction so that no sum can wrap; the first test keeps limit - offset from going
// below zero. Offset 90 with size 20 and limit 100 fails, as 20 > 10, while an empty range at
// offset 100 passes.
inline bool Inside(ULONGLONG offset, ULONGLONG size, ULONGLONG limit) {
  return offset <= limit && size <= limit - offset;
}

}  // namespace

CResfile::CResfile()
    : file(nullptr),
      data(nullptr),
      directory(nullptr),
      audio(nullptr),
      count(0),
      header{},
      loadProc(nullptr),
      loadData(nullptr),
      loadSize(RESFILE_LOADSIZE),
      fileSize(0),
      dataSize(0) {}

CResfile::~CResfile() { CloseFile(); }

// An object that is already open answers TRUE without looking at path. Each failure after that
// goes through CloseFile, so a half-opened object ends up closed and can be opened again.
BOOL CResfile::OpenFile(const WCHAR* path, UINT) {
  if (file) return TRUE;
  file = new CFileIO(path);
  if (!file || !file->Open(CFileIO::modeRead)) {
    CloseFile();
    return FALSE;
  }
  fileSize = file->GetSize();
  BYTE h[kvd::kHeaderSize];
  // Only the head of the header is read here. The second read below has no seek of its own: it
  // goes on from where this one stopped, so nothing may move the file position between them.
  if (fileSize == 0xFFFFFFFFu || fileSize < kvd::kHeaderSize || !ReadAt(0, h, kvd::kHeaderHead, FALSE)) {
    CloseFile();
    return FALSE;
  }
  // The magic and the version are checked before the rest is read.
  if (Rd32(h) != RESFILE_MAGIC || Rd32(h + 4) != RESFILE_VERSION ||
      !file->Read(h + kvd::kHeaderHead, kvd::kHeaderSize - kvd::kHeaderHead)) {
    CloseFile();
    return FALSE;
  }
  header = kvd::ReadFileHeader(h);

  UINT dirBytes = 0;
  // Needs header to be filled in already. A directory key of size 0 gives nullptr too, so a file
  // without a directory does not open.
  BYTE* raw = static_cast<BYTE*>(LoadKeyResource(RESKEY_DIRECTORY, &dirBytes));
  if (!raw) {
    CloseFile();
    return FALSE;
  }
  // Rounds down: bytes after the last whole entry are ignored. If n is 0, directory stays null,
  // which is fine because every lookup tests its index against count first.
  const UINT n = dirBytes / kvd::kDirEntrySize;
  CMem* heap = QuarrinHeap();
  directory = n ? static_cast<RESDIRREC*>(heap->Alloc(n * (UINT)sizeof(RESDIRREC), FALSE)) : nullptr;
  if (n && !directory) {
    heap->Free(raw);
    CloseFile();
    return FALSE;
  }
  for (UINT i = 0; i < n; ++i) directory[i] = kvd::ReadDirEntry(raw + i * kvd::kDirEntrySize);
  heap->Free(raw);
  count = n;

  // The data block is optional. Without it dataSize stays 0, and only an empty range at offset 0
  // can pass the checks against it.
  if (header.keys[RESKEY_DATA].size != 0) {
    data = static_cast<BYTE*>(LoadKeyResource(RESKEY_DATA, &dataSize));
    if (!data) {
      CloseFile();
      return FALSE;
    }
  }
  // Must come after both blocks are loaded, since CheckRecord measures against fileSize and
  // dataSize and reads member counts and strings from data. One bad record refuses the whole file.
  for (UINT i = 0; i < count; ++i) {
    if (!CheckRecord(directory[i])) {
      CloseFile();
      return FALSE;
    }
  }
  return TRUE;
}

// Copes with any partly opened state and with repeated calls, as the pointers are cleared.
// Pointers that LoadResource gave into the data block end here. The audio library and the load
// settings are kept for the next OpenFile. The answer is FALSE even on success.
BOOL CResfile::CloseFile() {
  CMem* heap = QuarrinHeap();
  if (directory) heap->Free(directory);
  if (data) heap->Free(data);
  directory = nullptr;
  data = nullptr;
  delete file;
  file = nullptr;
  count = 0;
  fileSize = 0;
  dataSize = 0;
  return FALSE;
}

BOOL CResfile::IsOpen() { return file != nullptr; }

WORD CResfile::GetHdrBitDepth() { return header.bitDepth; }

UINT CResfile::GetNumResources() { return count; }

// Only the low 16 bits of an id pick the record: 0x20005 means entry 5. The field comes back raw,
// so it counts wide characters for a string and is the target's id for an alias.
UINT CResfile::GetRecOffset(UINT id) {
  const UINT i = id & 0xFFFF;
  return i < count ? directory[i].offset : 0;
}

UINT CResfile::GetRecSize(UINT id) {
  const UINT i = id & 0xFFFF;
  return i < count ? directory[i].size : 0;
}

RESTYPE CResfile::GetRecType(UINT id) {
  const UINT i = id & 0xFFFF;
  return i < count ? (RESTYPE)directory[i].type : RESTYPE_NONE;
}

// A record lies inside the file or the data block (an empty one when the file
// has none), its counts fit inside it, and a string holds its terminator. Other types (and aliases, whose targets
// are checked when loaded) pass.
BOOL CResfile::CheckRecord(const RESDIRREC& r) const {
  switch (r.type) {
    case RESTYPE_DIB:
      // The minimum size is what lets LoadDib subtract kDibRecSize without wrapping.
      return r.size >= kDibRecSize && Inside(r.offset, r.size, fileSize);
    case RESTYPE_DATA:
    case RESTYPE_PALETTE:
      return Inside(r.offset, r.size, fileSize);
    case RESTYPE_SOUND:
      return r.size >= kvd::kSoundRecSize && Inside(r.offset, r.size, fileSize);
    case RESTYPE_GROUP:
    case RESTYPE_DIBLIST:
    case RESTYPE_DIBTILE:
    case RESTYPE_GROUPEX: {
      const UINT base = kvd::MemberBase(r.type);
      if (r.size < base || !Inside(r.offset, r.size, dataSize)) return FALSE;
      // The count is read only after the record is known to lie in the data block. Members take 4
      // bytes each, so a count of 3 needs base + 12 bytes.
      const ULONGLONG members = Rd16(data + r.offset);
      return base + 4 * members <= r.size;
    }
    case RESTYPE_DIBREF:
      return r.size >= kvd::kDibRefSize && Inside(r.offset, r.size, dataSize);
    case RESTYPE_BLOB:
      return Inside(r.offset, r.size, dataSize);
    case RESTYPE_STRING: {
      // Offset and size count wide characters.
      if (r.size == 0 || !Inside(2ull * r.offset, 2ull * r.size, dataSize)) return FALSE;
      // An offset of 10 and a size of 5 cover bytes 20 to 29. The 64-bit factor matters: in 32
      // bits an offset of 0x80000000 would wrap to byte 0.
      const BYTE* s = data + 2ull * r.offset;
      for (UINT c = 0; c < r.size; ++c)
        if (Rd16(s + 2 * c) == 0) return TRUE;
      return FALSE;
    }
    default:
      return TRUE;
  }
}

// The caller owns the block and gives it back to the library heap. The range is checked before the
// allocation, so a damaged header cannot ask for more than the file holds.
void* CResfile::LoadKeyResource(RESKEY k, UINT* size) {
  if (size) *size = 0;
  if (!file || (UINT)k >= RESKEY_COUNT) return nullptr;
  const RESKEYREC& key = header.keys[k];
  if (key.size == 0 || !Inside(key.offset, key.size, fileSize)) return nullptr;
  CMem* heap = QuarrinHeap();
  BYTE* block = static_cast<BYTE*>(heap->Alloc(key.size, FALSE));
  if (!block) return nullptr;
  if (!ReadAt(key.offset, block, key.size, FALSE)) {
    heap->Free(block);
    return nullptr;
  }
  if (size) *size = key.size;
  return block;
}

// Reads n bytes at a file offset: one read, or (for the records, with a
// progress callback installed) chunks of loadSize bytes with the callback
// after each.
BOOL CResfile::ReadAt(UINT offset, void* buf, UINT n, BOOL chunked) {
  // Seek takes a signed LONG, hence the upper bound on offset.
  if (!file || offset > 0x7FFFFFFFu || file->Seek((LONG)offset, FILE_BEGIN) != offset) return FALSE;
  if (!loadProc || !chunked) return file->Read(buf, n);
  // A chunk size of 0 would never bring n down and the loop would not end.
  if (loadSize == 0) return FALSE;
  BYTE* p = static_cast<BYTE*>(buf);
  while (n) {
    const UINT chunk = n < loadSize ? n : loadSize;
    if (!file->Read(p, chunk)) return FALSE;
    // With n = 10 and loadSize = 4 the chunks are 4, 4 and 2, with three calls. The seek that
    // follows sets the position again, so the callback may move it.
    loadProc(this, loadData);
    p += chunk;
    offset += chunk;
    n -= chunk;
    if (file->Seek((LONG)offset, FILE_BEGIN) != offset) return FALSE;
  }
  return TRUE;
}

// Relies on the caller having passed r through CheckRecord. Header and pixels are separate reads,
// so a progress callback runs at least once for the header alone.
void* CResfile::LoadDib(const RESDIRREC& r) {
  BYTE head[kDibRecSize];
  if (!ReadAt(r.offset, head, kDibRecSize, TRUE)) return nullptr;
  DIBREC rec = ReadDibRec(head);
  const UINT n = r.size - kDibRecSize;
  CDibData* dib;
  if (n == 0 && (rec.flags & DIBREC_NOIMAGE)) {
    // An image that draws nothing may come without pixels: it gets a blank
    // plain surface of its size, so that every loaded bitmap has one.
    rec.flags &= (BYTE)~(DIBREC_RLE | DIBREC_RLE32);
    dib = new CDibData(rec, nullptr, Ownership::Owned, 0);
  } else {
    CMem* heap = QuarrinHeap();
    BYTE* bits = static_cast<BYTE*>(heap->Alloc(n, FALSE));
    if (!bits) return nullptr;
    if (!ReadAt(r.offset + kDibRecSize, bits, n, TRUE)) {
      heap->Free(bits);
      return nullptr;
    }
    dib = new CDibData(rec, bits, Ownership::Owned, n);  // takes the bits in every case
    if (!dib) {
      heap->Free(bits);
      return nullptr;
    }
  }
  // The pixels need no Free of their own here, because the object has taken them over.
  if (dib && !dib->surface) {
    delete dib;
    dib = nullptr;
  }
  return dib;
}

// Bitmaps, data, palettes and sounds are made anew for each call and go to FreeResObject; the
// other types are pointers into the data block. Size is set before the checks, so it can be
// nonzero when the load fails, and for strings it counts characters.
void* CResfile::LoadResource(UINT id, UINT* size) {
  UINT index = id & 0xFFFF;
  if (index >= count) return nullptr;
  const UINT asked = id;
  // An alias keeps its target's id in the offset field. Only one step is followed: a target that
  // is itself an alias is refused below, which also rules out loops.
  if (directory[index].type == RESTYPE_ALIAS) {
    id = directory[index].offset;
    index = id & 0xFFFF;
    if (index >= count) return nullptr;
  }
  const RESDIRREC& r = directory[index];
  if (size) *size = r.size;
  if (r.type == RESTYPE_ALIAS || !CheckRecord(r)) return nullptr;

  switch (r.type) {
    case RESTYPE_GROUP:
    case RESTYPE_DIBREF:
    case RESTYPE_DIBLIST:
    case RESTYPE_DIBTILE:
    case RESTYPE_BLOB:
    case RESTYPE_GROUPEX:
      return data ? data + r.offset : nullptr;
    case RESTYPE_STRING:
      // The text itself: its offset counts wide characters.
      return data ? data + 2ull * r.offset : nullptr;
    case RESTYPE_DIB:
      return LoadDib(r);
    case RESTYPE_DATA: {
      CMem* heap = QuarrinHeap();
      BYTE* block = static_cast<BYTE*>(heap->Alloc(r.size, FALSE));
      if (block && !ReadAt(r.offset, block, r.size, TRUE)) block = static_cast<BYTE*>(heap->Free(block));
      return block;
    }
    case RESTYPE_PALETTE: {
      CMem* heap = QuarrinHeap();
      BYTE* block = static_cast<BYTE*>(heap->Alloc(r.size, FALSE));
      if (!block) return nullptr;
      CDibPal* pal = nullptr;
      if (ReadAt(r.offset, block, r.size, TRUE))
        pal = new (std::nothrow) CDibPal(block, r.size / kvd::kPaletteEntrySize);
      // The raw entries go as soon as the palette is built, so it must not depend on them
      // afterwards.
      heap->Free(block);
      return pal;
    }
    case RESTYPE_SOUND: {
      // Sounds need SetAudio first. The library is given the file and the range instead of a
      // loaded block.
      if (!audio || !file) return nullptr;
      CAudioSnd* sound = audio->SoundCreate(file, r.offset, r.size);
      // The sound answers to the id it was asked for, an alias's own id included.
      if (sound) audio->SoundSetId(sound, asked);
      return sound;
    }
    default:
      return nullptr;
  }
}

// Aliases are not followed. The answer counts the terminator's place: "Hello" in a record of 6
// gives 6 for n = 10, and for n = 4 it gives 4 with "Hel" in buf. A null buf just gets the count.
UINT CResfile::LoadStringW(UINT id, WCHAR* buf, UINT n) {
  const UINT index = id & 0xFFFF;
  if (index >= count || directory[index].type != RESTYPE_STRING) return 0;
  const RESDIRREC& r = directory[index];
  if (!data || !CheckRecord(r)) return 0;
  const UINT m = n < r.size ? n : r.size;
  if (buf) lstrcpyn(buf, reinterpret_cast<const WCHAR*>(data + 2ull * r.offset), (int)m);
  return m;
}

BOOL CResfile::GetIndexedResId(UINT* out, UINT id, UINT i) {
  const UINT base = kvd::MemberBase(GetRecType(id));
  if (!base) return FALSE;
  UINT size = 0;
  const BYTE* p = static_cast<const BYTE*>(LoadResource(id, &size));
  // Index i must be below the stored count, and its entry must end inside the record: entry 2 ends
  // at base + 12.
  if (!p || i >= Rd16(p) || base + 4ull * (i + 1) > size) return FALSE;
  if (out) *out = Rd32(p + base + 4 * i);
  return TRUE;
}

void CResfile::SetAudio(CAudioLib* a) { audio = a; }

void CResfile::SetLoadSize(UINT n) { loadSize = n; }

UINT CResfile::GetLoadSize() { return loadSize; }

// Only the old callback is returned, not its data pointer, so a caller that wants to restore both
// must keep the data itself. A null proc goes back to single reads.
LOADPROC CResfile::SetLoadProc(LOADPROC proc, void* d) {
  const LOADPROC old = loadProc;
  loadProc = proc;
  loadData = d;
  return old;
}

// The type must be that of the loaded object. For an alias that is its target's type: GetRecType
// on the alias's id gives RESTYPE_ALIAS, which frees nothing here.
void FreeResObject(RESTYPE type, void* object, CAudioLib* audio) {
  if (!object) return;
  switch (type) {
    case RESTYPE_DIB:
      delete static_cast<CDibObj*>(object);
      break;
    case RESTYPE_DATA:
      QuarrinHeap()->Free(object);
      break;
    case RESTYPE_PALETTE:
      delete static_cast<CDibPal*>(object);
      break;
    case RESTYPE_SOUND:
      if (audio) audio->SoundDelete(static_cast<CAudioSnd*>(object));
      break;
    default:
      break;  // pointers into the data block
  }
}
