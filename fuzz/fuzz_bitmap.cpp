// Bitmap files read by CDibData: whatever is accepted has pixels, and nothing
// may crash, leak or read out of bounds.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include <quarrin/dib_obj.h>
#include <quarrin/file_io.h>

#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile scratch("fuzz_bitmap");
  if (!scratch.Write(data, size)) return 0;
  CFileIO file(scratch.Path());
  if (!file.Open(CFileIO::modeRead)) return 0;
  CDibData dib;
  if (dib.Read(&file) && !dib.surface) std::abort();  // never a bitmap without pixels
  return 0;
}
