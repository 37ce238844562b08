#include <telbor/telbor_base.h>

#include <cstdlib>

CTelborBaseObj::~CTelborBaseObj() {}

UINT CTelborBaseObj::GetClassID() const { return CLASSID_OBJECT; }

LONG CTelborBaseObj::AddRef() { return InterlockedIncrement(&refCount); }

LONG CTelborBaseObj::Release() {
  const LONG count = InterlockedDecrement(&refCount);
  if (count == 0) {
    delete this;
    return 0;
  }
  return count;
}

void* CTelborBaseObj::operator new(size_t size) noexcept { return malloc(size); }

void CTelborBaseObj::operator delete(void* p) noexcept { free(p); }
