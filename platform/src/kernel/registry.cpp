// The registry's calls: keys opened, created, queried, set and deleted by
// handle and path on the tree in memory, each change written through to the
// file (registry_file.cpp) before the call returns.

#include <windows.h>
#include <vt/ext.h>

#include "kernel/registry_tree.h"

#include <cstring>
#include <algorithm>
#include <iterator>

namespace {

using namespace vt::reg;


// The root handles are numbers, not pointers: 0x80000000 plus the index into r.roots. So
// 0x80000002 gives 2, the slot whose name in the file is HKEY_LOCAL_MACHINE; a value outside the
// range gives -1 and is then treated as an OpenKey address.
int RootIndex(HKEY key) {
  uintptr_t v = reinterpret_cast<uintptr_t>(key);
  if (v >= 0x80000000u && v < 0x80000000u + kRoots) return static_cast<int>(v - 0x80000000u);
  return -1;
}

// Turns a handle into its tree node. The caller holds r.lock and has loaded the tree, because
// before a load the root pointers are empty.
LSTATUS Resolve(Registry& r, HKEY handle, std::shared_ptr<Key>* out) {
  int root = RootIndex(handle);
  if (root >= 0) {
    *out = r.roots[root];
    return ERROR_SUCCESS;
  }
  // The handle is looked up by its address and only dereferenced once it is found, so a closed or
  // made-up handle ends as ERROR_INVALID_HANDLE without its memory being read.
  auto it = r.open.find(reinterpret_cast<OpenKey*>(handle));
  if (handle == nullptr || it == r.open.end()) return ERROR_INVALID_HANDLE;
  // A key can be deleted through another handle, or by another process and noticed in Merge, while
  // this handle stays open. The handle's shared pointer keeps the node alive so that its flag can
  // still be read.
  if ((*it)->key->deleted) return ERROR_KEY_DELETED;
  *out = (*it)->key;
  return ERROR_SUCCESS;
}

// The handle is the address of a new OpenKey that r.open owns until RegCloseKey or
// VtRegistryReload deletes it. Opening one key twice gives two handles that share one node and are
// closed separately.
HKEY NewHandle(Registry& r, std::shared_ptr<Key> key) {
  OpenKey* k = new OpenKey{std::move(key)};
  r.open.insert(k);
  return reinterpret_cast<HKEY>(k);
}

// NULL gives the empty string, so a NULL name and an empty name mean the same value.
std::u16string ToString(LPCWSTR s) {
  std::u16string out;
  if (s)
    while (*s) out.push_back(*s++);
  return out;
}

// Splits a path at backslashes; empty components (doubled or leading
// backslashes) are skipped.
bool SplitPath(LPCWSTR path, std::vector<std::u16string>* parts) {
  // A NULL or empty path leaves no parts and succeeds, which lets create and open answer a second
  // handle to the key itself. "\A\\B\" gives A and B.
  parts->clear();
  std::u16string cur;
  for (LPCWSTR p = path; p && *p; ++p) {
    if (*p == u'\\') {
      if (!cur.empty()) parts->push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) parts->push_back(std::move(cur));
  if (parts->size() > kMaxKeyDepth) return false;
  for (const std::u16string& part : *parts)
    if (!ValidName(part, kMaxKeyName)) return false;
  return true;
}

// Copies a name into a caller's buffer of *size characters (terminator
// included); on return *size is the length without the terminator.
LSTATUS CopyName(const std::u16string& name, LPWSTR buf, LPDWORD size) {
  if (!buf || !size) return ERROR_INVALID_PARAMETER;
  // The equal case fails too, since the terminator needs a place: a name of 3 characters needs
  // *size to be at least 4.
  if (*size <= name.size()) {
    *size = static_cast<DWORD>(name.size());
    return ERROR_MORE_DATA;
  }
  std::copy(name.begin(), name.end(), buf);
  buf[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data: NULL data asks for the size; a buffer that is too small
// fails with ERROR_MORE_DATA and the size needed.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  // The type is stored before the size checks, so the caller has it even when the answer is
  // ERROR_MORE_DATA.
  if (type) *type = v.type;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = need;
    return ERROR_SUCCESS;
  }
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (need) std::memcpy(data, v.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  // Change must come before Resolve: it takes the file's lock and merges in what other processes
  // wrote, which can mark the handle's key deleted. Being declared after the guard, it is
  // destroyed first, so the file's lock is released while r.lock is still held.
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  // The depth counts from the root, not from the handle. A deeper key written to the file would
  // make BuildTree reject the file at the next load.
  if (!SplitPath(subKey, &parts) || node->depth + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> firstParent;  // where the first new key went, to undo a failed write
  std::u16string firstName;
  for (const std::u16string& part : parts) {
    std::shared_ptr<Key> child = node->Child(part);
    if (!child) {
      child = std::make_shared<Key>();
      child->name = part;
      child->depth = node->depth + 1;
      node->children[vt::FoldCase(part)] = child;
      // Only the topmost new key is remembered, because the others hang below it. Creating A\B\C
      // where A exists records A and B; erasing B after a failed save removes C with it.
      if (!firstParent) {
        firstParent = node;
        firstName = part;
      }
    }
    node = child;
  }
  if (firstParent) {
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      firstParent->children.erase(vt::FoldCase(firstName));
      return saved;
    }
  }
  if (disposition) *disposition = firstParent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(r, node);
  return ERROR_SUCCESS;
}

// Opening reads the tree in memory and does not look at the file again, so another process's
// changes show only after a Change in this process has merged them.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_FILE_NOT_FOUND;
  for (const std::u16string& part : parts) {
    node = node->Child(part);
    if (!node) return ERROR_FILE_NOT_FOUND;
  }
  *result = NewHandle(r, node);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  // Root handles have no OpenKey behind them, so closing one succeeds, frees nothing and flushes
  // nothing.
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.open.find(reinterpret_cast<OpenKey*>(key));
  if (key == nullptr || it == r.open.end()) return ERROR_INVALID_HANDLE;
  delete *it;
  r.open.erase(it);
  // The unsynced flag belongs to the whole registry, so closing a handle also flushes changes made
  // through other handles.
  Sync(r);  // the end of what was changed through it
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(ToString(name));
  if (i < 0) return ERROR_FILE_NOT_FOUND;
  return CopyData(node->values[static_cast<size_t>(i)], type, data, size);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // NULL data with size 0 is accepted and stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = ToString(name);
  if (!ValidName(v.name, kMaxValueName)) return ERROR_INVALID_PARAMETER;
  v.type = type;
  if (size) v.data.assign(data, data + size);
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(v.name);
  if (i >= 0) {
    Value& old = node->values[static_cast<size_t>(i)];
    // A value set to what it holds changes nothing, so nothing is written.
    if (old.type == v.type && old.data == v.data) return ERROR_SUCCESS;
    // After the swap v holds the old type and data, so a failed save is undone by swapping again.
    std::swap(old.type, v.type);
    std::swap(old.data, v.data);
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      std::swap(old.type, v.type);
      std::swap(old.data, v.data);
      return saved;
    }
  } else {
    node->values.push_back(std::move(v));
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      // The new value was appended last, so removing the last one restores the list.
      node->values.pop_back();
      return saved;
    }
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(ToString(name));
  if (i < 0) return ERROR_FILE_NOT_FOUND;
  // The index is kept so that a failed save puts the value back in its old place and
  // RegEnumValueW's order stays the same.
  auto at = node->values.begin() + i;
  Value removed = std::move(*at);
  node->values.erase(at);
  if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
    node->values.insert(node->values.begin() + i, std::move(removed));
    return saved;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Change change(r);
  std::shared_ptr<Key> parent;
  LSTATUS st = Resolve(r, key, &parent);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_FILE_NOT_FOUND;
  // An empty path would name the handle's own key, which this call does not delete.
  if (parts.empty()) return ERROR_INVALID_PARAMETER;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->Child(parts[i]);
    if (!parent) return ERROR_FILE_NOT_FOUND;
  }
  std::u16string folded = vt::FoldCase(parts.back());
  auto it = parent->children.find(folded);
  if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
  std::shared_ptr<Key> victim = it->second;
  parent->children.erase(it);
  if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
    parent->children[folded] = victim;
    return saved;
  }
  // Marking waits for the save because it clears the values and children of the whole subtree and
  // could not be undone. From here on, handles open on the key or below it answer
  // ERROR_KEY_DELETED.
  MarkDeleted(*victim);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classSize, LPFILETIME lastWriteTime) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  // The index is a position among the present children, so a key added or deleted between two
  // calls can shift the ones that follow.
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  const Key& child = *std::next(node->children.begin(), index)->second;
  st = CopyName(child.name, name, nameSize);
  if (st != ERROR_SUCCESS) return st;
  // The tree keeps no classes or write times, so these outputs are answered as empty and zero.
  if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = node->values[index];
  // The name goes first: if it does not fit, type and data stay untouched. If only the data does
  // not fit, *nameSize already holds the length without the terminator, and the caller must set it
  // again before a retry.
  st = CopyName(v.name, name, nameSize);
  if (st != ERROR_SUCCESS) return st;
  return CopyData(v, type, data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                         LPDWORD maxValueLen, LPDWORD securityDescriptor, LPFILETIME lastWriteTime) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  // Name lengths are in characters without the terminator, data lengths in bytes. A longest name
  // of 5 characters is answered as 5, and the buffer for it needs 6.
  for (const auto& [folded, child] : node->children) maxKey = std::max(maxKey, static_cast<DWORD>(child->name.size()));
  for (const Value& v : node->values) {
    maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(node->children.size());
  if (maxSubKeyLen) *maxSubKeyLen = maxKey;
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = static_cast<DWORD>(node->values.size());
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

void VtRegistryReload() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  // Pending changes are flushed first, while r.target still names the file they went to; the next
  // Load chooses the file anew.
  Sync(r);
  // Handles still open become invalid here, and later calls with them get ERROR_INVALID_HANDLE.
  for (OpenKey* k : r.open) delete k;
  r.open.clear();
  for (int i = 0; i < kRoots; ++i) r.roots[i].reset();
  r.loaded = false;
}

std::string VtRegistryFile() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  // Load chooses the path, so it must have run. The answer is the path as chosen, before symbolic
  // links are followed.
  EnsureLoaded(r);
  return r.file;
}
