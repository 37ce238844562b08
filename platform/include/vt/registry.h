// The registry: a tree of keys under the predefined roots with typed values,
// kept in a text file in the registry-export format and written through on
// every change.
//
// The file is $VANTOREL_REGISTRY when that names a file, else
// $XDG_CONFIG_HOME/vantorel/registry.reg (~/.config when XDG_CONFIG_HOME is
// unset). It is read at first use. Key and value names are compared without
// regard to case and keep the case they were created with. Deleting a key
// deletes all its sub-keys. The registry may be used from any thread.
#pragma once

#include "vt/types.h"

#include <string>

typedef LONG LSTATUS;
typedef DWORD REGSAM;
typedef DWORD ACCESS_MASK;

// The predefined roots: fixed handle values, always open.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

// Value types. Every type is kept as the caller's bytes.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

// Access rights. Accepted and kept, not enforced (the handheld ignores them too).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003F

// RegCreateKeyExW options and dispositions.
#define REG_OPTION_RESERVED 0x00000000
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Results are ERROR_* codes of vt/runtime.h: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND
// (no such key or value), ERROR_MORE_DATA (buffer too small; the size needed is
// stored), ERROR_NO_MORE_ITEMS (enumeration done), ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER, ERROR_KEY_DELETED (the key of an open handle was
// deleted), ERROR_CANTWRITE (the registry file could not be written; the
// change was not made), ERROR_NOT_ENOUGH_QUOTA (the change would make the
// registry file larger than 64 MiB; it was not made).
//
// Keys lie at most 512 levels below their root and their names have at most
// 255 characters (ERROR_INVALID_PARAMETER beyond). Several processes may
// change the registry at once: each change is made under a lock on the file,
// on the file as the last writer left it.

// Opens (creating every missing level of) subKey below key. A NULL or empty
// subKey opens key itself again.
VT_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                               REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                               LPDWORD disposition);
VT_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
VT_API LSTATUS RegCloseKey(HKEY key);

// A NULL or empty name is the key's default value. A NULL data pointer asks for
// the type and size only.
VT_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size);
VT_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size);
VT_API LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes subKey with everything below it.
VT_API LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// Sub-keys are enumerated in alphabetical order (without regard to case),
// values in the order they were first set. Name sizes are in characters: on
// entry the buffer's size with room for the terminator, on return the length
// without it.
VT_API LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPWSTR keyClass, LPDWORD classSize, LPFILETIME lastWriteTime);
VT_API LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Counts and longest lengths (names in characters without the terminator,
// data in bytes). Keys have no class: the class is always empty.
VT_API LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved,
                                LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                                LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                LPFILETIME lastWriteTime);

