// The platform's own extensions, apart from the emulated system interface:
// the clock source, the registry file, the mapping of host paths and text, and
// how modules supply their resources. Programs of the pack use none of them;
// the platform's backends, tools and tests do.
#pragma once

#include "vt/types.h"

#include <string>

// ---- the clock ----
typedef DWORD (*VTTICKSOURCE)();
// Installs the source of GetTickCount; NULL restores the real clock. Answers
// the previous source, the real clock as a function of its own when none was
// installed.
VT_API VTTICKSOURCE VtSetTickSource(VTTICKSOURCE source);
// Sleep calls the hook in place of sleeping when one is set; NULL restores the real sleep.
VT_API void VtSetSleepHook(void (*hook)(DWORD milliseconds));

// ---- the registry file ----
// Forgets the tree and every open handle (the predefined roots stay usable);
// the next registry call reads the environment and the file again. For tests.
VT_API void VtRegistryReload();
// The host path of the registry file in use (after reading the environment).
VT_API std::string VtRegistryFile();

// ---- host paths and text ----
// The host path for a handheld path, each missing component resolved without
// regard to case. Relative paths stay relative to the working folder.
VT_API std::string VtHostPath(LPCWSTR path);
// The handheld form of a host path ("/a/b" -> "\a\b"), into buf of n characters.
VT_API BOOL VtHandheldPath(const char* hostPath, LPWSTR buf, DWORD n);
// UTF-16 <-> UTF-8 for host interfaces (file names, fontconfig, SDL).
VT_API std::string VtToUtf8(LPCWSTR s, int len = -1);
VT_API std::u16string VtFromUtf8(const char* s);

// ---- how modules supply their resources ----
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
