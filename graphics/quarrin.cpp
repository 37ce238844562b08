#include "quarrin.h"

BOOL QuarrinInitLibrary() { return TRUE; }

void QuarrinFreeLibrary() {}
