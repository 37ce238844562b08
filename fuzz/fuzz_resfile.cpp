// Opens arbitrary bytes as a resource file and loads every record of every
// type, through the reader and through a resource manager (composites, aliases
// and cycles included). Nothing may crash, leak or read out of bounds.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/mem.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include "scratch_file.h"

namespace {

int Progress(CResfile*, void* data) {
  ++*static_cast<int*>(data);
  return 0;
}

void ThroughReader(const WCHAR* path, CAudioLib& audio, bool chunked) {
  CResfile r;
  r.SetAudio(&audio);
  int calls = 0;
  if (chunked) {
    r.SetLoadProc(Progress, &calls);
    r.SetLoadSize(7);
  }
  if (!r.OpenFile(path, 0)) return;
  for (UINT k = 0; k < RESKEY_COUNT; ++k) {
    UINT size = 0;
    if (void* p = r.LoadKeyResource(RESKEY(k), &size)) QuarrinHeap()->Free(p);
  }
  const UINT n = r.GetNumResources();
  for (UINT i = 0; i < n && i < 0x10000; ++i) {
    WCHAR buf[8];
    r.LoadStringW(i, buf, 8);
    UINT member = 0;
    for (UINT m = 0; m < 3; ++m) r.GetIndexedResId(&member, i, m);
    UINT size = 0;
    void* p = r.LoadResource(i, &size);
    if (!p) continue;
    UINT index = i;
    if (r.GetRecType(i) == RESTYPE_ALIAS) index = r.GetRecOffset(i) & 0xFFFF;
    const RESTYPE type = r.GetRecType(index);
    if (type == RESTYPE_DIB && !static_cast<CDibData*>(p)->surface) std::abort();  // never a bitmap without pixels
    FreeResObject(type, p, &audio);
  }
}

void ThroughManager(const WCHAR* path, CAudioLib& audio) {
  CResMgr m(&audio);
  if (!m.Open(path)) return;
  const UINT n = m.GetNumResources();
  for (UINT i = 0; i < n && i < 0x10000; ++i) {
    if (m.Load(i, NULL)) m.Load(i, NULL);
    m.Free(i, NULL);
  }
  m.Close();  // destroys what stays loaded
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile scratch("fuzz_resfile");
  static CAudioLib audio(NULL);
  if (!scratch.Write(data, size)) return 0;
  ThroughReader(scratch.Path(), audio, size % 2 == 1);
  ThroughManager(scratch.Path(), audio);
  return 0;
}
