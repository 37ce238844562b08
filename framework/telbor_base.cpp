/*
 * Counts references with interlocked operations and deletes the object when Release reaches zero,
 * so a caller must not use it after its last Release.
 */
#include <telbor/telbor_base.h>

#include <cstdlib>

#include "telbor_private.h"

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

TELBOR_DEFINE_ALLOCATOR(CTelborBaseObj)
