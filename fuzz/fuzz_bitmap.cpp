// Bitmap files read by CDibData: whatever is accepted has pixels, and nothing
// may crash, leak or read out of bounds.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <quarrin/dib_obj.h>
#include <quarrin/file_io.h>

namespace {

struct Scratch {
  std::string host;
  WCHAR path[MAX_PATH] = {};
  Scratch() {
    char tmpl[] = "/tmp/fuzz_bitmap_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    host = tmpl;
    VtHandheldPath(host.c_str(), path, MAX_PATH);
  }
  ~Scratch() { std::remove(host.c_str()); }
  bool Write(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  if (!scratch.Write(data, size)) return 0;
  CFileIO file(scratch.path);
  if (!file.Open(CFileIO::modeRead)) return 0;
  CDibData dib;
  if (dib.Read(&file) && !dib.surface) std::abort();  // never a bitmap without pixels
  return 0;
}
