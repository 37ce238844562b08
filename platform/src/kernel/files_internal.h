// What the file functions share with the rest of the layer: path resolution
// and the mapping of host errors.
#pragma once

#include <windows.h>

#include "text/unicode.h"

#include <string>

namespace vt {

// A handheld path resolved on the host. Each component that does not exist
// with the exact spelling is looked up without regard to case; folder is the
// resolved host folder and name the last component as found (or as given
// when there is none).
struct ResolvedPath {
  std::string folder;         // "" for the working folder, "/" for the root
  std::string name;           // empty for the root itself or an empty path
  std::string given;          // the last component as asked for
  bool parentExists = false;  // every folder on the way exists
  bool exists = false;        // the last component exists

  std::string Host() const;         // folder + name
  std::string HostAsGiven() const;  // folder + given: where a new file goes
};

ResolvedPath ResolvePath(LPCWSTR path);


// The system's error code for a host errno.
DWORD ErrorFromErrno(int e);

}  // namespace vt
