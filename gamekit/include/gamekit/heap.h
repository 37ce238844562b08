// gHeap: the framework's own memory heap.
//
// Made by a static initializer when the program starts and destroyed when it
// ends. The script arrays and the settings buffers of the framework allocate
// from it.
#pragma once

#include <quarrin/mem.h>

extern CMem gHeap;
