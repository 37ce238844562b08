// The platform's table of kernel handles. Files, mutexes, events and find
// searches live here, and other parts of the layer add kinds of their own
// (processes, for instance) by deriving from HandleObject.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace vt {

// One object behind a handle. CloseHandle takes the handle out of the table
// and calls Close; the object itself is destroyed once no call that looked it
// up is still using it.
class HandleObject {
 public:
  virtual ~HandleObject();
  // Called once when the handle is closed. FALSE fails CloseHandle (the last
  // error set by the object); the handle is gone from the table either way.
  virtual BOOL Close();
  // WaitForSingleObject on the handle. Objects that cannot be waited on keep
  // the default, which fails with ERROR_INVALID_HANDLE.
  virtual DWORD Wait(DWORD milliseconds);
};

// Enters an object into the table; the new handle is never NULL nor
// INVALID_HANDLE_VALUE. NULL (ERROR_NOT_ENOUGH_MEMORY) only if obj is empty.
HANDLE AddHandle(std::shared_ptr<HandleObject> obj);
// The object behind a handle, or empty for a handle not in the table.
std::shared_ptr<HandleObject> FindHandle(HANDLE handle);
// The object behind a handle when it is of kind T, or empty. A kind is a
// final class, so its objects are known by their exact type.
template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  static_assert(std::is_final_v<T>, "a kind of handle is a final class");
  std::shared_ptr<HandleObject> obj = FindHandle(handle);
  if (!obj || typeid(*obj) != typeid(T)) return {};
  return std::static_pointer_cast<T>(std::move(obj));
}
// Takes the handle out of the table (without calling Close) and answers its
// object, or empty for an unknown handle.
std::shared_ptr<HandleObject> TakeHandle(HANDLE handle);

}  // namespace vt
