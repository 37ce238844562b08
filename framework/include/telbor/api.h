// The export mark of the Telbor library: classes, functions and data that
// programs and scene libraries may use carry TELBOR_API; everything else in
// the library is built hidden.
#pragma once

#define TELBOR_API __attribute__((visibility("default")))
