#include <quarrin/file_io.h>

#include <climits>
#include <cstdlib>

#include <quarrin/mem.h>

namespace {

constexpr int kPathSize = MAX_PATH;   // characters, terminator included
constexpr UINT kMaxStringBytes = 0xFFFF;  // the length prefix is 16 bits
constexpr int kLineSize = 512;        // characters, CR LF and terminator included
constexpr DWORD kFileFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS;

HANDLE OpenHandle(const WCHAR* path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE h = CreateFileW(path, access, share, nullptr, disposition, kFileFlags, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

// Appends src to the path in dst (a buffer of kPathSize characters). What does
// not fit is cut, never in the middle of a surrogate pair; dst stays terminated.
void AppendPath(WCHAR* dst, const WCHAR* src) {
  int len = 0;
  while (len < kPathSize - 1 && dst[len]) len++;
  if (src) {
    while (*src && len < kPathSize - 1) dst[len++] = *src++;
    if (*src && len > 0 && IsHighSurrogate(dst[len - 1])) len--;
  }
  dst[len] = 0;
}

void CopyPath(WCHAR* dst, const WCHAR* src) {
  dst[0] = 0;
  AppendPath(dst, src);
}

}  // namespace

// ---- CFileIO ----

CFileIO::CFileIO(const WCHAR* p) : file(nullptr) {
  path[0] = 0;
  if (p) lstrcpyn(path, p, kPathSize);
}

CFileIO::~CFileIO() { Close(); }

void* CFileIO::operator new(size_t size) noexcept { return malloc(size); }

void CFileIO::operator delete(void* p) noexcept { free(p); }

BOOL CFileIO::SetFile(const WCHAR* p) {
  if (file) return FALSE;
  path[0] = 0;
  if (p) lstrcpyn(path, p, kPathSize);
  return TRUE;
}

BOOL CFileIO::Open(UINT mode) {
  if (file) return TRUE;
  if (mode & modeCreate) return Create();
  DWORD access = 0;
  if (mode & modeRead) access |= GENERIC_READ;
  if (mode & modeWrite) access |= GENERIC_WRITE;
  file = OpenHandle(path, access, FILE_SHARE_READ, OPEN_EXISTING);
  return file != nullptr;
}

BOOL CFileIO::Create() {
  if (file) return FALSE;
  file = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  return file != nullptr;
}

void CFileIO::Close() {
  if (file) CloseHandle(file);
  file = nullptr;
}

BOOL CFileIO::Delete() {
  Close();
  return DeleteFileW(path);
}

BOOL CFileIO::Exists() {
  if (file) return TRUE;
  HANDLE h = OpenHandle(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!h) return FALSE;
  CloseHandle(h);
  return TRUE;
}

UINT CFileIO::GetSize() {
  if (!file) return 0;
  const DWORD pos = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
  const DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
  SetFilePointer(file, (LONG)pos, nullptr, FILE_BEGIN);
  return size;
}

UINT CFileIO::Seek(LONG offset, UINT origin) {
  if (!file) return INVALID_SET_FILE_POINTER;
  return SetFilePointer(file, offset, nullptr, origin);
}

UINT CFileIO::Tell() { return Seek(0, FILE_CURRENT); }

BOOL CFileIO::Read(void* buf, UINT n) {
  if (!file) return FALSE;
  DWORD done = 0;
  return ReadFile(file, buf, n, &done, nullptr) && done == n;
}

UINT CFileIO::ReadSize(void* buf, UINT n) {
  if (!file) return 0;
  DWORD done = 0;
  return ReadFile(file, buf, n, &done, nullptr) ? done : 0;
}

BOOL CFileIO::Write(const void* buf, UINT n) {
  if (!file) return FALSE;
  if (!buf || n == 0) return TRUE;
  DWORD done = 0;
  return WriteFile(file, buf, n, &done, nullptr) && done == n;
}

UINT CFileIO::WriteSize(const void* buf, UINT n) {
  if (!file || !buf || n == 0) return 0;
  DWORD done = 0;
  return WriteFile(file, buf, n, &done, nullptr) ? done : 0;
}

UINT CFileIO::ReadString(WCHAR* buf, UINT n) {
  // A buffer of no characters gets nothing, not even a terminator; the string
  // is still read past, as for any buffer too small for it.
  if (buf && n) buf[0] = 0;
  BYTE prefix[2];
  if (!Read(prefix, sizeof prefix)) return 0;
  const UINT len = prefix[0] | (UINT)prefix[1] << 8;
  if (len == 0) return 0;
  CMem* heap = QuarrinHeap();
  char* text = heap ? static_cast<char*>(heap->Alloc(len + 1, FALSE)) : nullptr;
  if (!text) return 0;
  if (!Read(text, len)) {
    heap->Free(text);
    return 0;
  }
  text[len] = 0;
  int count = 0;
  if (buf && n) {
    count = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, buf, n > INT_MAX ? INT_MAX : (int)n);
    if (count <= 0) {  // too small: leave nothing half-converted behind
      buf[0] = 0;
      count = 0;
    }
  }
  heap->Free(text);
  return (UINT)count;
}

UINT CFileIO::WriteString(const WCHAR* s) {
  if (!s) {
    const BYTE empty[2] = {0, 0};
    return Write(empty, sizeof empty) ? 2 : 0;
  }
  int chars = 0;
  while (chars < INT_MAX && s[chars]) chars++;
  int len = 0;
  if (chars > 0) {
    len = WideCharToMultiByte(CP_ACP, 0, s, chars, nullptr, 0, nullptr, nullptr);
    // A text that does not convert, or that the 16-bit prefix cannot count,
    // is refused before anything is written.
    if (len <= 0 || (UINT)len > kMaxStringBytes) return 0;
  }
  const BYTE prefix[2] = {(BYTE)(len & 0xFF), (BYTE)(len >> 8)};
  if (!Write(prefix, sizeof prefix)) return 0;
  if (len == 0) return 2;
  CMem* heap = QuarrinHeap();
  char* text = heap ? static_cast<char*>(heap->Alloc((UINT)len, FALSE)) : nullptr;
  if (!text) return 0;
  const int converted = WideCharToMultiByte(CP_ACP, 0, s, chars, text, len, nullptr, nullptr);
  const BOOL ok = converted == len && Write(text, (UINT)len);
  heap->Free(text);
  return ok ? (UINT)len + 2 : 0;
}

BOOL CFileIO::WriteLine(const WCHAR* format, ...) {
  WCHAR line[kLineSize] = {};
  if (format) {
    va_list args;
    va_start(args, format);
    // Leave room for CR LF and the terminator; longer text is cut.
    wvnsprintfW(line, kLineSize - 2, format, args);
    va_end(args);
  }
  line[kLineSize - 3] = 0;
  int len = 0;
  while (line[len]) len++;
  line[len++] = 0x0D;
  line[len++] = 0x0A;
  // Wide characters go to the file little-endian, two bytes each.
  BYTE bytes[kLineSize * 2];
  for (int i = 0; i < len; i++) {
    bytes[2 * i] = (BYTE)(line[i] & 0xFF);
    bytes[2 * i + 1] = (BYTE)(line[i] >> 8);
  }
  return Write(bytes, (UINT)len * 2);
}

BYTE* CFileIO::Load(CMem* heap, UINT* size) {
  const bool wasOpen = file != nullptr;
  if (!wasOpen && !Open(modeRead)) {
    if (size) *size = 0;
    return nullptr;
  }
  // The whole file, whatever the position; an open file gets its position back.
  const UINT pos = wasOpen ? Tell() : 0;
  const UINT len = GetSize();
  if (!heap) heap = QuarrinHeap();
  BYTE* block = heap ? static_cast<BYTE*>(heap->Alloc(len, FALSE)) : nullptr;
  if (block && (Seek(0, FILE_BEGIN) != 0 || !Read(block, len))) {
    heap->Free(block);  // a short read gives no block rather than a half-filled one
    block = nullptr;
  }
  if (wasOpen)
    Seek((LONG)pos, FILE_BEGIN);
  else
    Close();
  if (size) *size = len;
  return block;
}

void CFileIO::Flush() {}

BOOL CFileIO::Parse() { return FALSE; }

// ---- path functions ----

WCHAR* lstrcpyn(WCHAR* dst, const WCHAR* src, int n) {
  if (n < 1 || !src || !dst) return nullptr;
  int i = 0;
  for (; i < n - 1 && src[i]; i++) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

WCHAR* _fullpath(WCHAR* dst, const WCHAR* src, int n) { return lstrcpyn(dst, src, n); }

void _makepath(WCHAR* dst, const WCHAR* drive, const WCHAR* folder, const WCHAR* name, const WCHAR* ext) {
  (void)drive;  // there are no drives
  if (!dst) return;
  WCHAR out[kPathSize] = {};  // built aside, so that a part may be dst itself
  AppendPath(out, folder);
  AppendPath(out, name);
  AppendPath(out, ext);
  CopyPath(dst, out);
}

void _splitpath(const WCHAR* path, WCHAR* drive, WCHAR* folder, WCHAR* name, WCHAR* ext) {
  WCHAR copy[kPathSize];
  CopyPath(copy, path);
  if (drive) drive[0] = 0;
  // The extension is looked for in the file name only: a dot in a folder
  // name does not start one.
  WCHAR* lastSlash = nullptr;
  WCHAR* lastDot = nullptr;
  for (WCHAR* c = copy; *c; c = CharNextW(c)) {
    if (*c == 0x5C) {
      lastSlash = c;
      lastDot = nullptr;
    } else if (*c == 0x2E) {
      lastDot = c;
    }
  }
  if (lastDot) {
    if (ext) CopyPath(ext, lastDot);
    *lastDot = 0;
  } else if (ext) {
    ext[0] = 0;
  }
  if (!lastSlash) {
    if (name) CopyPath(name, copy);
    if (folder) folder[0] = 0;
  } else {
    if (name) CopyPath(name, lastSlash + 1);
    lastSlash[1] = 0;
    if (folder) CopyPath(folder, copy);
  }
}

BOOL FileExists(const WCHAR* path) {
  CFileIO file(path);
  return file.Exists();
}

void GetPathAndFile(const WCHAR* path, WCHAR* folderOut, WCHAR* fileOut) {
  WCHAR drive[kPathSize], folder[kPathSize], name[kPathSize], ext[kPathSize];
  _splitpath(path, drive, folder, name, ext);
  if (folderOut) {
    CopyPath(folderOut, drive);
    AppendPath(folderOut, folder);
  }
  if (fileOut) {
    CopyPath(fileOut, name);
    AppendPath(fileOut, ext);
  }
}

WCHAR* MakeFilePath(WCHAR* path, const WCHAR* base) {
  if (!path || !base) return path;
  WCHAR drive[kPathSize], folder[kPathSize], name[kPathSize], ext[kPathSize];
  WCHAR baseDrive[kPathSize], baseFolder[kPathSize];
  _splitpath(path, drive, folder, name, ext);
  _splitpath(base, baseDrive, baseFolder, nullptr, nullptr);
  if (drive[0]) return path;
  if (folder[0] == 0x5C) {  // absolute: only rebuilt from its own parts
    _makepath(path, drive, folder, name, ext);
    return path;
  }
  WCHAR joined[kPathSize];
  CopyPath(joined, baseFolder);
  AppendPath(joined, folder);
  _makepath(path, baseDrive, joined, name, ext);
  return path;
}

void MakeFullPath(WCHAR* dst, const WCHAR* folderOf, const WCHAR* fileOf) {
  WCHAR folderPath[kPathSize] = {}, filePath[kPathSize] = {};
  _fullpath(folderPath, folderOf, kPathSize);
  _fullpath(filePath, fileOf, kPathSize);
  WCHAR drive[kPathSize], folder[kPathSize], name[kPathSize], ext[kPathSize];
  _splitpath(folderPath, drive, folder, nullptr, nullptr);
  _splitpath(filePath, nullptr, nullptr, name, ext);
  _makepath(dst, drive, folder, name, ext);
}

void MakeModulePath(HINSTANCE module, WCHAR* dst, const WCHAR* file) {
  WCHAR modulePath[kPathSize] = {};
  GetModuleFileNameW(module, modulePath, kPathSize);
  modulePath[kPathSize - 1] = 0;
  MakeFullPath(dst, modulePath, file);
}
