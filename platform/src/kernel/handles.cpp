/*
 * Hands out number-like handles for shared objects and passes close and wait calls on to the
 * object behind a handle. One mutex guards the map and the next value. Lookups copy the shared
 * pointer under that lock, and Close and Wait run after it is released, so a long wait doesn't
 * hold up the table.
 */
#include "kernel/handles.h"

#include <mutex>
#include <unordered_map>

namespace vt {

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>> objects;
  // Starting above zero keeps NULL out of the values handed out: 0x1000 first, then 0x1004.
  uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* t = new HandleTable;  // lives to the end: handles are closed from static destructors too
  return *t;
}

}  // namespace

HandleObject::~HandleObject() = default;

BOOL HandleObject::Close() { return TRUE; }

DWORD HandleObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE AddHandle(std::shared_ptr<HandleObject> obj) {
  if (!obj) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // Values grow in steps of 4 and are not reused, so a stale handle never
  // names a newer object.
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(obj));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> FindHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return {};
  return it->second;
}

std::shared_ptr<HandleObject> TakeHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return {};
  std::shared_ptr<HandleObject> obj = std::move(it->second);
  t.objects.erase(it);
  return obj;
}

}  // namespace vt

BOOL CloseHandle(HANDLE handle) {
  // Taking the entry out first means that of two racing closes one gets the object and the other
  // fails.
  std::shared_ptr<vt::HandleObject> obj = vt::TakeHandle(handle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return obj->Close();
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // This reference keeps the object alive if another thread closes the handle during the wait.
  std::shared_ptr<vt::HandleObject> obj = vt::FindHandle(handle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return obj->Wait(milliseconds);
}
