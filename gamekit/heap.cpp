/*
 * Defines the global CMem object gHeap, constructed with two zeros.
 */
#include <gamekit/heap.h>

CMem gHeap(0, 0);
