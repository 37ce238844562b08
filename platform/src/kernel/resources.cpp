// Module resources: each program and library registers its string table,
// icons and cursors when it is loaded; the loaders below find them by the
// module's identity, however the module is named (NULL or the program's
// handle, a handle from LoadLibraryW, an address inside the module).

#include <windows.h>
#include <vt/ext.h>

#include "user/cursor.h"
#include "kernel/module_internal.h"
#include "kernel/resources.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Table {
  const void* module;  // the module's identity
  const VTMODULERESOURCES* resources;
};

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
};

struct Resources {
  std::mutex lock;
  std::vector<Table> tables;
  // Icons and cursors handed out, by the record they were made from. Loaded
  // icons and cursors are shared and never destroyed; when a table goes, its
  // entries move to the retired lists so that old handles stay valid.
  std::map<const VTICONRESOURCE*, std::unique_ptr<IconImage>> icons;
  std::vector<std::unique_ptr<IconImage>> retiredIcons;
  // Cursors are made by the cursor code (which keeps them until DestroyCursor).
  std::map<const VTCURSORRESOURCE*, HCURSOR> cursors;
};

Resources& Res() {
  static Resources* r = new Resources;  // lives to the end: modules unregister from static destructors
  return *r;
}

// The identity of the module an instance handle names; NULL is the program.
const void* Identity(HINSTANCE instance) {
  return vt::ModuleIdentity(instance ? instance : vt::ProgramModule());
}

template <class F>
void ForEachTable(Resources& r, const void* module, F&& f) {
  if (!module) return;
  for (const Table& t : r.tables)
    if (t.module == module && f(*t.resources)) return;
}

const WCHAR* FindString(HINSTANCE instance, UINT id) {
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  const WCHAR* text = nullptr;
  ForEachTable(r, Identity(instance), [&](const VTMODULERESOURCES& res) {
    for (UINT i = 0; i < res.stringCount; ++i) {
      if (res.strings[i].id == id && res.strings[i].text) {
        text = res.strings[i].text;
        return true;
      }
    }
    return false;
  });
  return text;
}

}  // namespace

BOOL VtRegisterModuleResources(const void* addressInModule, const VTMODULERESOURCES* resources) {
  if (!addressInModule || !resources) return FALSE;
  link_map* owner = vt::ModuleAt(addressInModule);
  if (!owner) return FALSE;
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  r.tables.push_back(Table{owner, resources});
  return TRUE;
}

void VtUnregisterModuleResources(const VTMODULERESOURCES* resources) {
  if (!resources) return;
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto it = r.tables.begin(); it != r.tables.end();) {
    if (it->resources == resources)
      it = r.tables.erase(it);
    else
      ++it;
  }
  for (UINT i = 0; i < resources->iconCount; ++i) {
    auto it = r.icons.find(&resources->icons[i]);
    if (it == r.icons.end()) continue;
    r.retiredIcons.push_back(std::move(it->second));
    r.icons.erase(it);
  }
  for (UINT i = 0; i < resources->cursorCount; ++i) r.cursors.erase(&resources->cursors[i]);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    // bufferMax 0 asks the system for a pointer into the table; nothing here asks for one.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WCHAR* text = FindString(instance, id);
  if (!text) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  int n = 0;
  while (n < bufferMax - 1 && text[n]) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = 0;
  return n;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!instance || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // no system icons, no named resources
    return nullptr;
  }
  UINT id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  IconImage* found = nullptr;
  ForEachTable(r, vt::ModuleIdentity(instance), [&](const VTMODULERESOURCES& res) {
    for (UINT i = 0; i < res.iconCount; ++i) {
      const VTICONRESOURCE& rec = res.icons[i];
      if (rec.id != id || rec.width <= 0 || rec.height <= 0 || !rec.pixels) continue;
      std::unique_ptr<IconImage>& icon = r.icons[&rec];
      if (!icon) {
        icon = std::make_unique<IconImage>();
        icon->width = rec.width;
        icon->height = rec.height;
        icon->pixels.assign(rec.pixels, rec.pixels + static_cast<size_t>(rec.width) * rec.height);
      }
      found = icon.get();
      return true;
    }
    return false;
  });
  if (!found) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HICON>(found);
}

namespace vt {

// LoadCursorW with a module instance (the cursor code answers the predefined
// cursors of a NULL instance itself).
HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  UINT id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  HCURSOR found = nullptr;
  ForEachTable(r, vt::ModuleIdentity(instance), [&](const VTMODULERESOURCES& res) {
    for (UINT i = 0; i < res.cursorCount; ++i) {
      const VTCURSORRESOURCE& rec = res.cursors[i];
      if (rec.id != id) continue;
      HCURSOR& cursor = r.cursors[&rec];
      if (!cursor || !GetCursorData(cursor))  // made once; again only if someone destroyed it
        cursor = MakeCursor(rec.width, rec.height, rec.hotX, rec.hotY, rec.andMask, rec.xorMask);
      found = cursor;
      return found != nullptr;
    }
    return false;
  });
  if (!found) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return found;
}

BOOL GetIconImage(HICON icon, int* width, int* height, const DWORD** pixels) {
  if (!icon) return FALSE;
  Resources& r = Res();
  std::lock_guard<std::mutex> guard(r.lock);
  const IconImage* image = reinterpret_cast<const IconImage*>(icon);
  bool known = false;
  for (const auto& [rec, img] : r.icons) known = known || img.get() == image;
  for (const auto& img : r.retiredIcons) known = known || img.get() == image;
  if (!known) return FALSE;
  if (width) *width = image->width;
  if (height) *height = image->height;
  if (pixels) *pixels = image->pixels.data();
  return TRUE;
}

}  // namespace vt
