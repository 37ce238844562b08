// The library's shared heap: message queues, accelerator tables, dynamic
// resources, the resource tables of the key maps and the sprites' temporary id
// lists allocate from it. The pointer arrays have a heap of their own
// (TelborArrayHeap).
#pragma once

#include <telbor/api.h>

class CMem;

// Made when the library is loaded (or by the first caller, whichever comes
// first) and destroyed when the process ends; nullptr once it has been destroyed.
TELBOR_API CMem* TelborHeap();
