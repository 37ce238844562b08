#include <telbor/moniker.h>

#include <telbor/messages.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include <quarrin/file_io.h>

// ---- CMoniker ----

CMoniker::CMoniker() : procOrdinal(0), proc(nullptr), given(nullptr), module(nullptr), loaded(FALSE) {
  path[0] = 0;
  procName[0] = 0;
  GetModuleFileNameW(nullptr, path, kMaxPath);
  path[kMaxPath - 1] = 0;
  Enlist();
}

CMoniker::CMoniker(LPCWSTR file, LPCWSTR procedure, LPCWSTR searchPath)
    : procOrdinal(0), proc(nullptr), given(nullptr), module(nullptr), loaded(FALSE) {
  path[0] = 0;
  procName[0] = 0;
  if (file) lstrcpyn(path, file, kMaxPath);
  if ((ULONG_PTR)procedure > 0xFFFF)
    lstrcpyn(procName, procedure, kMaxProc);
  else
    procOrdinal = (UINT)(ULONG_PTR)procedure;
  if (searchPath && file) {
    WCHAR found[kMaxPath];
    // Not found: the last candidate tried names the file in the errors; with
    // no candidate at all the path stays as given.
    SearchFilePath(found, searchPath, file);
    if (found[0]) lstrcpyn(path, found, kMaxPath);
  }
  Enlist();
}

CMoniker::CMoniker(SCENEPROC fn) : procOrdinal(0), proc(fn), given(fn), module(nullptr), loaded(FALSE) {
  path[0] = 0;
  procName[0] = 0;
  Enlist();
}

void CMoniker::Enlist() {
  if (pTitle) pTitle->GetMonikerList().Add(this, ~0u);
}

CMoniker::~CMoniker() {
  if (loaded && module) FreeLibrary(module);
  module = nullptr;
  loaded = FALSE;
  if (pTitle) pTitle->GetMonikerList().Remove(static_cast<void*>(this));
}

UINT CMoniker::GetClassID() const { return CLASSID_MONIKER; }

BOOL CMoniker::IsEqual(LPCWSTR file, LPCWSTR procedure) const {
  if ((ULONG_PTR)procedure <= 0xFFFF) procedure = u"";
  return lstrcmpiW(path, file ? file : u"") == 0 && lstrcmpiW(procName, procedure) == 0;
}

BOOL CMoniker::IsEqual(SCENEPROC fn) const { return given != nullptr && given == fn; }

SCENEPROC CMoniker::Load() {
  if (!proc && path[0] && !given) {
    HMODULE m = LoadLibraryW(path);
    if (!m) return nullptr;
    FARPROC address = procName[0] ? GetProcAddressW(m, procName)
                                  : GetProcAddressW(m, MAKEINTRESOURCEW(procOrdinal));
    if (!address) {
      FreeLibrary(m);
      return nullptr;
    }
    module = m;
    proc = reinterpret_cast<SCENEPROC>(address);
    loaded = TRUE;
  }
  // Nothing to create a scene with: no reference is kept.
  if (!proc) return nullptr;
  AddRef();
  return proc;
}

void CMoniker::Unload() {
  // Monikers live in the title's list for good: the list's own reference
  // stays, so the count never reaches 0 here.
  if (Release() != 1 || !loaded) return;
  HWND window = pTitle ? pTitle->GetWindow() : nullptr;
  // Without a frame window the library cannot be freed later; it stays
  // loaded until the moniker goes.
  if (!window || !PostMessageW(window, LWM_FREELIBRARY, (WPARAM)module, 0)) return;
  proc = nullptr;
  module = nullptr;
  loaded = FALSE;
}

WCHAR* CMoniker::MakePath(WCHAR* out, LPCWSTR file) const { return MakeFilePath(out, path, file); }

// ---- CMonikerArray ----

CMonikerArray::~CMonikerArray() { Clear(); }

void CMonikerArray::DeleteItem(void* item) {
  if (item) delete static_cast<CMoniker*>(item);
}
