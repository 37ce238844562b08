// CDataStore: one registry key, under the current user or the local machine,
// with typed values and stores nested below it.
//
// Every value of the system is written here: integers as 4-byte REG_BINARY
// values (little-endian), strings as REG_SZ with their terminator, data as
// REG_BINARY. Readers do not look at the type. A store touches the registry
// only at its first get or set and keeps its key open from then on. Every
// failure is silent: reads give the default (or 0), writes do nothing.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

class TELBOR_API CDataStore : public CTelborBaseObj {
 public:
  // The root key. Any value other than KEY_USER selects the local machine.
  enum enumKEY { KEY_USER = 0, KEY_MACHINE = 1 };

  static constexpr UINT kMaxPath = 256;  // characters of the path, terminator included

  // A path that does not fit kMaxPath makes a store that reads only defaults
  // and writes nothing.
  CDataStore(LPCWSTR path, enumKEY root);
  // The parent's root and the parent's path + "\" + name.
  CDataStore(LPCWSTR name, CDataStore* parent);
  CDataStore(const CDataStore&) = delete;
  CDataStore& operator=(const CDataStore&) = delete;
  ~CDataStore() override;

  // A new store below this one, owned by the caller; nullptr when out of memory.
  CDataStore* CreateSubStore(LPCWSTR name);

  // A value of at most 4 bytes (a shorter one fills the low-order bytes), else def.
  int GetDataInt(LPCWSTR name, int def);
  // The bytes delivered (with a nullptr buf: the value's size); when there is no
  // such value, or it does not fit, size bytes of def (when buf and def are
  // given) and size, else 0.
  UINT GetData(LPCWSTR name, void* buf, UINT size, void* def);
  // size is in bytes. The characters in buf with the terminator (with a nullptr
  // buf: the value's size in bytes); buf is always terminated. Without such a
  // value, def is copied (cut to fit), else 0.
  UINT GetDataString(LPCWSTR name, WCHAR* buf, UINT size, LPCWSTR def);

  void SetDataInt(LPCWSTR name, int value);
  void SetData(LPCWSTR name, const void* data, UINT size);
  void SetDataString(LPCWSTR name, LPCWSTR value);

  // Deletes the value of that name and a sub-key of that name.
  void DeleteData(LPCWSTR name);
  // Closes the key and deletes it with everything below it.
  void Delete();

  HKEY GetRoot() const { return root; }
  LPCWSTR GetPath() const { return path; }

 private:
  BOOL OpenForRead();
  BOOL OpenForWrite();
  void Close();
  // Reads the value into data (size in, bytes delivered out); ERROR_* result.
  LONG Query(LPCWSTR name, BYTE* data, DWORD* size);
  void Write(LPCWSTR name, DWORD type, const BYTE* data, DWORD size);

  HKEY root;
  WCHAR path[kMaxPath];
  BOOL valid;  // the path fitted
  HKEY key;    // nullptr until first use
};
