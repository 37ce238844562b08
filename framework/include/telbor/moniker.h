// CMoniker: where a scene comes from. Either a creation function that the
// program supplies, or a procedure exported by a scene library, loaded on
// demand.
//
// The title makes every moniker (CTitle::CreateMoniker, and its own moniker on
// the program file) and keeps it in its moniker list until the title goes.
// Each living scene made from a moniker holds one reference on it; when the
// last scene of a library moniker lets go, the library is freed through
// LWM_FREELIBRARY posted to the frame window, so that no code of the library
// runs when it goes.
#pragma once

#include <telbor/ptr_array.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CScene;

// A scene creation function: a new, unopened CScene (from CScene's operator
// new, its view not initialised) for the param of the transfer, or nullptr.
typedef CScene* (*SCENEPROC)(LPARAM param);

class TELBOR_API CMoniker : public CTelborBaseObj {
 public:
  static constexpr UINT kMaxPath = MAX_PATH;
  static constexpr UINT kMaxProc = 256;

  UINT GetClassID() const override;

  // Path and procedure name both equal, without regard to case (a nullptr proc
  // is an empty name).
  BOOL IsEqual(LPCWSTR path, LPCWSTR proc) const;
  BOOL IsEqual(SCENEPROC fn) const;

  // The creation function, with one reference taken; nullptr (no reference, no
  // library left loaded) when the library or the procedure cannot be found,
  // and for a moniker with neither path nor function.
  SCENEPROC Load();
  // Drops the reference that Load took. When only the moniker list holds the
  // moniker afterwards and it loaded its library, the library is handed to the
  // frame window to be freed (LWM_FREELIBRARY) and the moniker is unloaded.
  void Unload();
  // file made absolute against the moniker's directory (MakeFilePath).
  WCHAR* MakePath(WCHAR* out, LPCWSTR file) const;

  LPCWSTR GetPath() const { return path; }
  LPCWSTR GetProcName() const { return procName; }
  HMODULE GetModule() const { return module; }
  SCENEPROC GetProc() const { return proc; }
  BOOL IsLoaded() const { return loaded; }

 private:
  friend class CTitle;
  friend class CMonikerArray;

  // The program's own file, no procedure: the title's moniker.
  CMoniker();
  // proc is a name when its value is above 65535, otherwise an ordinal. With a
  // searchPath the path is looked up there (SearchFilePath).
  CMoniker(LPCWSTR path, LPCWSTR proc, LPCWSTR searchPath);
  explicit CMoniker(SCENEPROC fn);
  // Frees a library the moniker loaded and leaves the title's list.
  ~CMoniker() override;

  void Enlist();

  WCHAR path[kMaxPath];
  WCHAR procName[kMaxProc];
  UINT procOrdinal;
  SCENEPROC proc;
  SCENEPROC given;  // the function of a function moniker
  HMODULE module;
  BOOL loaded;
};

// The title's moniker list: deletes each moniker it drops.
class TELBOR_API CMonikerArray : public CQuickObjectPtrArray {
 public:
  CMonikerArray() : CQuickObjectPtrArray(0u) {}
  ~CMonikerArray() override;
  void DeleteItem(void* item) override;
  CMoniker* GetMoniker(UINT index) const { return static_cast<CMoniker*>(GetAt(index)); }
};
