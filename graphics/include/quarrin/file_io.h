// CFileIO, the library's file object, and the functions on wide-character paths.
//
// Paths are wide strings of at most MAX_PATH (260) characters, terminator
// included; every path function writes at most that many characters into its
// outputs, cutting longer results, and always terminates them. A path splits
// into a drive (always empty here), a folder (up to and including the last
// backslash), a file name and an extension (from the last '.' of the file name
// on, the dot included).
#pragma once

#include <windows.h>
#include <quarrin/api.h>

class CMem;

class QUARRIN_API CFileIO {
 public:
  // Open modes.
  enum : UINT { modeRead = 1, modeWrite = 2, modeCreate = 4 };

  CFileIO(const WCHAR* path = nullptr);
  virtual ~CFileIO();

  static void* operator new(size_t size) noexcept;  // nullptr when out of memory
  static void operator delete(void* p) noexcept;

  BOOL SetFile(const WCHAR* path);  // FALSE while open
  BOOL Open(UINT mode);             // TRUE at once when already open
  BOOL Create();                    // FALSE when already open
  void Close();
  BOOL Delete();
  BOOL Exists();
  UINT GetSize();                         // keeps the position
  UINT Seek(LONG offset, UINT origin);    // origin 0 start, 1 current, 2 end
  UINT Tell();
  BOOL Read(void* buf, UINT n);           // TRUE only when all n bytes were read
  UINT ReadSize(void* buf, UINT n);
  BOOL Write(const void* buf, UINT n);    // TRUE without writing for no data
  UINT WriteSize(const void* buf, UINT n);
  // A string stored as a uint16 byte count and that many bytes of ANSI text.
  UINT ReadString(WCHAR* buf, UINT n);    // characters stored, terminator included, or 0
  UINT WriteString(const WCHAR* s);       // bytes written (2 + length) or 0
  BOOL WriteLine(const WCHAR* format, ...);  // formatted text and CR LF as wide characters
  // The whole file in a new block of heap (the library heap when nullptr); the
  // caller frees it through a CMem.
  BYTE* Load(CMem* heap, UINT* size);
  void Flush();
  BOOL Parse();

  CFileIO(const CFileIO&) = delete;
  CFileIO& operator=(const CFileIO&) = delete;

 protected:
  HANDLE file;           // nullptr while closed
  WCHAR path[MAX_PATH];  // the file's path
};

// Copies at most n - 1 characters of src and terminates dst; nullptr, writing
// nothing, when n < 1 or src is nullptr.
QUARRIN_API WCHAR* lstrcpyn(WCHAR* dst, const WCHAR* src, int n);
// lstrcpyn with the same arguments: the path is not resolved any further.
QUARRIN_API WCHAR* _fullpath(WCHAR* dst, const WCHAR* src, int n);
// dst = folder + name + ext, each only when not nullptr, joined as they stand.
QUARRIN_API void _makepath(WCHAR* dst, const WCHAR* drive, const WCHAR* folder, const WCHAR* name, const WCHAR* ext);
// Splits a path; any output may be nullptr.
QUARRIN_API void _splitpath(const WCHAR* path, WCHAR* drive, WCHAR* folder, WCHAR* name, WCHAR* ext);
QUARRIN_API BOOL FileExists(const WCHAR* path);
// folderOut = drive + folder of path; fileOut = name + extension.
QUARRIN_API void GetPathAndFile(const WCHAR* path, WCHAR* folderOut, WCHAR* fileOut);
// Makes a relative path relative to the folder of base, in place; returns path.
QUARRIN_API WCHAR* MakeFilePath(WCHAR* path, const WCHAR* base);
// dst = the folder of folderOf followed by the name and extension of fileOf.
QUARRIN_API void MakeFullPath(WCHAR* dst, const WCHAR* folderOf, const WCHAR* fileOf);
// dst = the path of a file beside the module.
QUARRIN_API void MakeModulePath(HINSTANCE module, WCHAR* dst, const WCHAR* file);
