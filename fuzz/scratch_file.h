// A scratch file for fuzz targets whose parser reads from a file: each input is
// written to one temporary file, known to the handheld side by its own path.
#pragma once

#include <windows.h>
#include <vt/ext.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

class ScratchFile {
 public:
  explicit ScratchFile(const char* name) {
    std::string tmpl = std::string("/tmp/") + name + "_XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    host_ = tmpl;
    VtHandheldPath(host_.c_str(), path_, MAX_PATH);
  }
  ~ScratchFile() { std::remove(host_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const WCHAR* Path() const { return path_; }
  bool Write(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(host_.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
  }

 private:
  std::string host_;
  WCHAR path_[MAX_PATH] = {};
};
