// Modules (programs and libraries) and their resources: string tables, icons
// and cursors.
#pragma once

#include "vt/types.h"

// An exported function, to be cast to its real type. void (*)() is the one
// function type that converts to any other without a cast warning.
typedef void (*FARPROC)();

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Loads a library. "X.DLL" (any case) also finds X.so and libX.so; a bare name
// is looked for beside the program first, then in the working folder, then
// along the host's library search path. A path in the handheld's form
// ("\dir\X.DLL") names that folder. "aygshell.dll" is the shell library built
// into the platform. NULL with ERROR_MOD_NOT_FOUND when nothing loads.
VT_API HMODULE LoadLibraryW(LPCWSTR fileName);
VT_API BOOL FreeLibrary(HMODULE module);
// The address of a function or data that module exports under name (plain
// ASCII). Ordinals (MAKEINTRESOURCE) are not kept by host libraries: they fail
// with ERROR_PROC_NOT_FOUND.
VT_API FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);

// ---- resources ----
// A NULL instance is the program. LoadStringW copies at most bufferMax - 1
// characters, terminates, and answers the number copied (0 when the string is
// missing). LoadIconW answers the module's icon (a NULL instance has no
// icons); LoadCursorW (vt/window.h) answers the module's cursor, or with a NULL
// instance the platform's predefined cursor of that IDC_* id.
VT_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
VT_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// ---- platform extension: how modules supply their resources ----
typedef struct VTSTRINGRESOURCE {
  UINT id;
  LPCWSTR text;
} VTSTRINGRESOURCE;

// A monochrome cursor: two bit planes of height rows, each row (width + 15) / 16
// * 2 bytes, most significant bit first. Screen = (screen AND andMask) XOR
// xorMask: and 1 / xor 0 is transparent, and 0 / xor 0 black, and 0 / xor 1
// white, and 1 / xor 1 inverts.
typedef struct VTCURSORRESOURCE {
  UINT id;
  int width;
  int height;
  int hotX;
  int hotY;
  const BYTE* andMask;
  const BYTE* xorMask;
} VTCURSORRESOURCE;

// An icon: width x height pixels 0xAARRGGBB, top row first.
typedef struct VTICONRESOURCE {
  UINT id;
  int width;
  int height;
  const DWORD* pixels;
} VTICONRESOURCE;

typedef struct VTMODULERESOURCES {
  const VTSTRINGRESOURCE* strings;
  UINT stringCount;
  const VTCURSORRESOURCE* cursors;
  UINT cursorCount;
  const VTICONRESOURCE* icons;
  UINT iconCount;
} VTMODULERESOURCES;

// Enters a module's resources: addressInModule is any address inside the
// program or library the resources belong to (the table itself will do).
// The table must stay valid until it is unregistered. A module may register
// several tables; they are searched in the order registered. FALSE when the
// address lies in no loaded module.
VT_API BOOL VtRegisterModuleResources(const void* addressInModule, const VTMODULERESOURCES* resources);
VT_API void VtUnregisterModuleResources(const VTMODULERESOURCES* resources);

// Registers a table while the module is loaded:
//   static const VTMODULERESOURCES kResources = {...};
//   VT_MODULE_RESOURCES(kResources);
struct VtModuleResourcesRegistration {
  explicit VtModuleResourcesRegistration(const VTMODULERESOURCES* r) : resources(r) {
    VtRegisterModuleResources(r, r);
  }
  ~VtModuleResourcesRegistration() { VtUnregisterModuleResources(resources); }
  VtModuleResourcesRegistration(const VtModuleResourcesRegistration&) = delete;
  VtModuleResourcesRegistration& operator=(const VtModuleResourcesRegistration&) = delete;
  const VTMODULERESOURCES* resources;
};
#define VT_MODULE_RESOURCES(table) static VtModuleResourcesRegistration vtModuleResources_##table(&(table))
