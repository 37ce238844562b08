// The runtime: wide strings, formatting, code page conversion, random numbers,
// interlocked counters, mutexes, the tick count and the last error.
#pragma once

#include "vt/types.h"
// The host's declarations first: the random numbers below take the names
// rand, srand and RAND_MAX over from them for the code that includes this.
#include <stdlib.h>
#include <cstdlib>
#include <cwchar>

// ---- errors ----
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_BAD_LENGTH 24L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NOT_OWNER 288L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NOT_ENOUGH_QUOTA 1816L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_INVALID_WINDOW_HANDLE 1400L

VT_API DWORD GetLastError();
VT_API void SetLastError(DWORD error);

// ---- wide strings (UTF-16) ----
VT_API int lstrlenW(LPCWSTR s);
VT_API LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
VT_API LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n);
VT_API LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
VT_API int lstrcmpW(LPCWSTR a, LPCWSTR b);
VT_API int lstrcmpiW(LPCWSTR a, LPCWSTR b);
VT_API LPWSTR CharNextW(LPCWSTR p);
VT_API LPWSTR CharPrevW(LPCWSTR start, LPCWSTR p);
VT_API LPWSTR CharUpperW(LPWSTR s);
VT_API LPWSTR CharLowerW(LPWSTR s);
VT_API WCHAR towupper16(WCHAR c);
VT_API WCHAR towlower16(WCHAR c);

// The C runtime's wide-string functions, on UTF-16 strings. They overload the
// host's wchar_t forms, which nothing in the pack uses.
VT_API size_t wcslen(const WCHAR* s);
VT_API WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
VT_API WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n);
VT_API WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
VT_API WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n);
VT_API int wcscmp(const WCHAR* a, const WCHAR* b);
VT_API int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
VT_API int _wcsicmp(const WCHAR* a, const WCHAR* b);
VT_API int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
VT_API const WCHAR* wcschr(const WCHAR* s, WCHAR c);
VT_API WCHAR* wcschr(WCHAR* s, WCHAR c);
VT_API const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
VT_API WCHAR* wcsrchr(WCHAR* s, WCHAR c);
VT_API const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);
VT_API WCHAR* wcsstr(WCHAR* s, const WCHAR* sub);
VT_API long wcstol(const WCHAR* s, WCHAR** end, int base);
VT_API unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
VT_API int _wtoi(const WCHAR* s);
VT_API long _wtol(const WCHAR* s);
VT_API WCHAR* _wcsdup(const WCHAR* s);  // free() the result
VT_API WCHAR* _wcsupr(WCHAR* s);
VT_API WCHAR* _wcslwr(WCHAR* s);
VT_API int iswspace16(WCHAR c);
VT_API int iswdigit16(WCHAR c);
VT_API int iswalpha16(WCHAR c);

// ---- formatting ----
// The handheld's wsprintf family. Conversions: %d %i %u %x %X %o %c %C %s %S
// %p %%; flags '-', '0', '#', '+', ' '; width and precision (also '*'); size
// prefixes 'h', 'l' (32 bits, the handheld's long), 'll' and 'I64' (64 bits),
// 'I' (pointer size). %s is a wide string and %S a narrow one (ANSI code page);
// 'h' makes either narrow and 'l' or 'w' wide; %c and %C likewise for one
// character. A NULL string prints "(null)". The unbounded forms stop at 1024
// characters, terminator included, as the system's did. The bounded forms
// never write more than n characters, always terminate (when n > 0) and return
// -1 when the text was cut; otherwise the number of characters written.
VT_API int wsprintfW(LPWSTR buf, LPCWSTR format, ...);
VT_API int wvsprintfW(LPWSTR buf, LPCWSTR format, va_list args);
VT_API int wnsprintfW(LPWSTR buf, int n, LPCWSTR format, ...);
VT_API int wvnsprintfW(LPWSTR buf, int n, LPCWSTR format, va_list args);
VT_API int _snwprintf(WCHAR* buf, size_t n, const WCHAR* format, ...);
VT_API int swprintf(WCHAR* buf, size_t n, const WCHAR* format, ...);

// ---- code pages ----
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define CP_1252 1252
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DEFAULTCHAR 0x00000040
// The ANSI code page (CP_ACP) is Windows-1252. A count of -1 includes the
// terminator; an output size of 0 asks for the size needed.
VT_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
VT_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                               LPCSTR defaultChar, LPBOOL usedDefault);

// ---- random numbers ----
// The system's code draws from the handheld runtime's generator (state *
// 214013 + 2531011, result (state >> 16) & 0x7FFF, RAND_MAX 32767), so seeded
// runs repeat: rand() and srand() name VtRand and VtSrand in the code that
// includes this header. The host's C library keeps its own rand for itself and
// for the host's libraries (SDL, fontconfig, FreeType), which thus never move
// the system's sequence.
extern "C" {
VT_API int VtRand(void) noexcept;
VT_API void VtSrand(unsigned int seed) noexcept;
}
// std::rand() (the standard library's own headers call it too, in
// std::random_shuffle) names the same generator.
namespace std {
using ::VtRand;
using ::VtSrand;
}  // namespace std
#undef RAND_MAX
#define RAND_MAX 0x7FFF
#define rand() VtRand()
#define srand(seed) VtSrand(seed)

// ---- interlocked counters ----
VT_API LONG InterlockedIncrement(LONG volatile* p);
VT_API LONG InterlockedDecrement(LONG volatile* p);
VT_API LONG InterlockedExchange(LONG volatile* p, LONG v);
VT_API LONG InterlockedExchangeAdd(LONG volatile* p, LONG v);
VT_API LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand);
VT_API PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v);
VT_API PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand);

// ---- synchronisation ----
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// Mutexes are recursive: the owning thread may wait again and must release as often.
VT_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attrs, BOOL initialOwner, LPCWSTR name);
VT_API BOOL ReleaseMutex(HANDLE mutex);
VT_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attrs, BOOL manualReset, BOOL initialState, LPCWSTR name);
VT_API BOOL SetEvent(HANDLE event);
VT_API BOOL ResetEvent(HANDLE event);
VT_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Closes any handle of the platform: file, mutex, event, find search, process.
VT_API BOOL CloseHandle(HANDLE handle);

typedef struct _CRITICAL_SECTION {
  void* impl;  // a recursive mutex, made by InitializeCriticalSection
} CRITICAL_SECTION, *LPCRITICAL_SECTION;
VT_API void InitializeCriticalSection(LPCRITICAL_SECTION cs);
VT_API void DeleteCriticalSection(LPCRITICAL_SECTION cs);
VT_API void EnterCriticalSection(LPCRITICAL_SECTION cs);
VT_API void LeaveCriticalSection(LPCRITICAL_SECTION cs);
VT_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);

VT_API DWORD GetCurrentThreadId();
VT_API DWORD GetCurrentProcessId();

// ---- time ----
// Milliseconds since the platform started. The real clock by default; the
// headless backend installs a virtual one (VtSetTickSource, vt/ext.h).
VT_API DWORD GetTickCount();
VT_API void Sleep(DWORD milliseconds);

typedef struct _SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;
VT_API void GetLocalTime(LPSYSTEMTIME st);
VT_API void GetSystemTime(LPSYSTEMTIME st);

// ---- debug output ----
VT_API void OutputDebugStringW(LPCWSTR text);  // to standard error
