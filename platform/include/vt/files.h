// Files and paths. Paths keep the handheld's form: backslashes, no drive letter;
// "\a\b\c.kvd" is the host path "/a/b/c.kvd". Opening resolves each component
// without regard to case when the exact name is missing.
#pragma once

#include "vt/types.h"
#include <string>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// Sharing is honoured between the handles of this process: an open whose
// access the open handles do not share (or that would take access they hold
// unshared) fails with ERROR_SHARING_VIOLATION; an open without read or write
// access clashes with nothing. Open files cannot be deleted or moved. New
// files take the spelling asked for, in the folder as found. The read-only
// attribute is the absence of the host's write permissions.

VT_API HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile);
VT_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
VT_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
VT_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
VT_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
VT_API BOOL SetEndOfFile(HANDLE file);
VT_API BOOL FlushFileBuffers(HANDLE file);
VT_API BOOL DeleteFileW(LPCWSTR path);
VT_API BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
VT_API BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
VT_API BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
VT_API BOOL RemoveDirectoryW(LPCWSTR path);
VT_API DWORD GetFileAttributesW(LPCWSTR path);
VT_API BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
VT_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
VT_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
VT_API BOOL FindClose(HANDLE find);

// The program's or a library's own path in the handheld's form. NULL is the
// program; a module handle from LoadLibraryW names that library.
VT_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size);
VT_API HMODULE GetModuleHandleW(LPCWSTR name);

