/*
 * Stores named values under a registry key below the current user or the local machine. The
 * constructors only build the path; the key is opened at the first access and the handle is then
 * shared by reads, writes and deletes until Close. Query and Write are the common route for the
 * typed getters and setters, and both reopen the key once if it was deleted behind the handle. An
 * invalid path makes reads give their defaults and writes do nothing.
 */
#include <telbor/data_store.h>

#include <cstring>

namespace {

// Copies a into out and, when b is given, "\" and b after it; FALSE when the
// whole does not fit kMaxPath characters with the terminator.
BOOL JoinPath(WCHAR* out, LPCWSTR a, LPCWSTR b) {
  const size_t la = wcslen(a);
  // An empty first part gets no separator, so a sub-store of an empty path does not begin with a
  // backslash.
  const size_t sep = (b && la) ? 1 : 0;
  const size_t lb = b ? wcslen(b) : 0;
  // Equality fails too, because the terminator needs a place: 5 and 3 characters with the
  // separator make 9 and need a kMaxPath of at least 10.
  if (la + sep + lb >= CDataStore::kMaxPath) return FALSE;
  memcpy(out, a, la * sizeof(WCHAR));
  if (sep) out[la] = u'\\';
  if (lb) memcpy(out + la + sep, b, lb * sizeof(WCHAR));
  out[la + sep + lb] = 0;
  return TRUE;
}

}  // namespace

CDataStore::CDataStore(LPCWSTR storePath, enumKEY which)
    : root(which == KEY_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE), valid(FALSE), key(nullptr) {
  path[0] = 0;
  if (storePath) valid = JoinPath(path, storePath, nullptr);
  if (!valid) path[0] = 0;
}

CDataStore::CDataStore(LPCWSTR name, CDataStore* parent)
    : root(parent ? parent->root : HKEY_CURRENT_USER), valid(FALSE), key(nullptr) {
  path[0] = 0;
  // The path is copied and the root taken over, so the sub-store does not need its parent
  // afterwards.
  if (parent && parent->valid && name) valid = JoinPath(path, parent->path, name);
  if (!valid) path[0] = 0;
}

CDataStore::~CDataStore() { Close(); }

CDataStore* CDataStore::CreateSubStore(LPCWSTR name) { return new CDataStore(name, this); }

void CDataStore::Close() {
  if (key) RegCloseKey(key);
  key = nullptr;
}

BOOL CDataStore::OpenForRead() {
  if (key) return TRUE;
  if (!valid) return FALSE;
  // Full access even for reading, because OpenForWrite and DeleteData reuse this handle as it is.
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) key = nullptr;
  return key != nullptr;
}

BOOL CDataStore::OpenForWrite() {
  if (key) return TRUE;
  if (!valid) return FALSE;
  DWORD disposition = 0;
  if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    key = nullptr;
  return key != nullptr;
}

LONG CDataStore::Query(LPCWSTR name, BYTE* data, DWORD* size) {
  if (!OpenForRead()) return ERROR_FILE_NOT_FOUND;
  // The first query may overwrite *size, so the buffer's capacity is kept for the second one.
  const DWORD asked = *size;
  LONG st = RegQueryValueExW(key, name, nullptr, nullptr, data, size);
  if (st == ERROR_KEY_DELETED) {
    // The key was deleted behind the open handle (a parent's DeleteData or
    // Delete): open it afresh, if it exists again.
    Close();
    *size = asked;
    st = OpenForRead() ? RegQueryValueExW(key, name, nullptr, nullptr, data, size) : ERROR_FILE_NOT_FOUND;
  }
  return st;
}

void CDataStore::Write(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
  if (!OpenForWrite()) return;
  if (RegSetValueExW(key, name, 0, type, data, size) == ERROR_KEY_DELETED) {
    // Deleted behind the open handle: create it again rather than lose the value.
    Close();
    if (OpenForWrite()) RegSetValueExW(key, name, 0, type, data, size);
  }
}

int CDataStore::GetDataInt(LPCWSTR name, int def) {
  BYTE bytes[4] = {0, 0, 0, 0};
  DWORD size = sizeof bytes;
  if (Query(name, bytes, &size) != ERROR_SUCCESS) return def;
  // Lowest byte first, matching SetDataInt: 258 is stored as 2, 1, 0, 0. A shorter value leaves
  // the upper bytes 0, and one longer than four bytes fails the query and gives def.
  return (int)((UINT)bytes[0] | (UINT)bytes[1] << 8 | (UINT)bytes[2] << 16 | (UINT)bytes[3] << 24);
}

UINT CDataStore::GetData(LPCWSTR name, void* buf, UINT size, void* def) {
  DWORD got = size;
  if (Query(name, static_cast<BYTE*>(buf), &got) == ERROR_SUCCESS) return got;
  if (buf && def) {
    // Copies size bytes whatever the default's own length, so def must be at least as large as the
    // buffer.
    memcpy(buf, def, size);
    return size;
  }
  return 0;
}

// With a null buf the result is the stored size in bytes; otherwise it is the length in characters
// with the terminator.
UINT CDataStore::GetDataString(LPCWSTR name, WCHAR* buf, UINT size, LPCWSTR def) {
  if (!buf) {
    DWORD got = 0;
    return Query(name, nullptr, &got) == ERROR_SUCCESS ? got : 0;
  }
  const UINT chars = size / sizeof(WCHAR);
  if (chars == 0) return 0;  // not even room for the terminator
  DWORD got = chars * sizeof(WCHAR);
  if (Query(name, reinterpret_cast<BYTE*>(buf), &got) == ERROR_SUCCESS) {
    // The stored bytes need not end in a terminator: end the text within the buffer.
    const UINT delivered = got / sizeof(WCHAR);
    // If five characters fill a five-character buffer without a terminator, the last one is
    // replaced by it.
    buf[delivered < chars ? delivered : chars - 1] = 0;
    return (UINT)wcslen(buf) + 1;
  }
  if (!def) return 0;
  lstrcpynW(buf, def, (int)(chars > 0x7FFFFFFFu ? 0x7FFFFFFFu : chars));
  return (UINT)wcslen(buf) + 1;
}

void CDataStore::SetDataInt(LPCWSTR name, int value) {
  const UINT v = (UINT)value;
  const BYTE bytes[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
  Write(name, REG_BINARY, bytes, sizeof bytes);
}

void CDataStore::SetData(LPCWSTR name, const void* data, UINT size) {
  if (!data && size) return;
  Write(name, REG_BINARY, static_cast<const BYTE*>(data), size);
}

void CDataStore::SetDataString(LPCWSTR name, LPCWSTR value) {
  if (!value) value = u"";
  const size_t bytes = (wcslen(value) + 1) * sizeof(WCHAR);
  if (bytes > 0xFFFFFFFFu) return;
  Write(name, REG_SZ, reinterpret_cast<const BYTE*>(value), (DWORD)bytes);
}

void CDataStore::DeleteData(LPCWSTR name) {
  if (!OpenForRead()) return;
  if (RegDeleteValueW(key, name) == ERROR_KEY_DELETED) {
    Close();
    return;
  }
  // The name may also be that of a subkey, which goes as well. An empty name means the default
  // value, so no key is deleted for it.
  if (name && name[0]) RegDeleteKeyW(key, name);
}

void CDataStore::Delete() {
  Close();
  if (valid && path[0]) RegDeleteKeyW(root, path);
}
