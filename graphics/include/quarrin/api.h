// The export mark of the Quarrin library: classes, functions and data that
// programs and other libraries may use carry QUARRIN_API; everything else in
// the library is built hidden.
//
// Failure and memory, for the whole library: no exception leaves Quarrin and
// none is used inside it. Every operation that can fail answers nullptr or
// FALSE, and running out of memory is such a failure: bulk memory comes from
// CMem (nullptr when none can be had), objects are made with operator new
// (std::nothrow) or with class operators that answer nullptr, and a failed step
// leaves nothing half made behind. Results marked [[nodiscard]] must be
// checked (or, for an object, kept and freed). The platform layer below may
// throw only where the emulated system call it stands in for cannot fail;
// Telbor follows the same rule as Quarrin.
#pragma once

#define QUARRIN_API __attribute__((visibility("default")))
