// The export mark of the Quarrin library: classes, functions and data that
// programs and other libraries may use carry QUARRIN_API; everything else in
// the library is built hidden.
#pragma once

#define QUARRIN_API __attribute__((visibility("default")))
