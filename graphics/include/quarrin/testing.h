// Test hooks: the inner kernels of the coded 16-bit blits, for the tests that
// check them against their plain forms and against a per-pixel decoding. The
// blits through the surfaces take only one kind of kernel on a given
// processor; these hooks reach both. Not for programs.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <cstddef>

// A span of n 16-bit pixels read from s (any byte address, left to right)
// and written from d (rightward, or leftward for a backward kernel).
typedef void (*QTESTSPANPROC)(BYTE* d, const BYTE* s, int n);
// A run of n pixels of value v written from d; the plain forms take the
// span's lowest address.
typedef void (*QTESTRUNPROC)(BYTE* d, WORD v, int n);
// The rows of a coded blit in mode (0, 1, 2) and step (+1, -1): entry is the
// row-table entry (entryBytes 2 or 4) of the first source row in bits, d the
// destination of its first pixel, later rows pitch bytes lower; sx pixels of
// each row are skipped, w drawn.
typedef void (*QTESTCODEDPROC)(int mode, int step, const BYTE* bits, const BYTE* entry, int entryBytes, int h,
                               BYTE* d, ptrdiff_t pitch, int sx, int w);
// The 256-bit mode 0 rows (rev: the destination goes leftward).
typedef void (*QTESTCODEDWIDEPROC)(const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d,
                                   ptrdiff_t pitch, int sx, int w, bool rev);

struct QTESTKERNELS {
  // Literal spans of mode 0 and of copies, forward and backward, and their
  // plain per-pixel forms.
  QTESTSPANPROC transLitFwd, transLitRev, transLitPlainFwd, transLitPlainRev;
  QTESTSPANPROC copyLitFwd, copyLitRev, copyLitPlainFwd, copyLitPlainRev;
  // The mode 0 spans of plain rows (256-bit from sixteen pixels where the
  // processor has the instructions and they are on).
  QTESTSPANPROC spanFwd, spanRev;
  // Mode 0 runs, forward and backward; the plain fill of an opaque value and
  // mix of a half-transparent one.
  QTESTRUNPROC transRunFwd, transRunRev, fillPlain, blendRunPlain;
  // The row walker with the 128-bit kernels.
  QTESTCODEDPROC codedRows;
  // The 256-bit row loop; nullptr where the processor lacks the instructions or
  // they are off.
  QTESTCODEDWIDEPROC codedRowsWide;
};

// The kernels as they stand now (call again after QuarrinTestUseWideKernels).
QUARRIN_API QTESTKERNELS QuarrinTestKernels();
// Turns the library's 256-bit kernels off (FALSE) or back on where the
// processor has them; answers whether they were on. Not while other threads
// draw.
QUARRIN_API BOOL QuarrinTestUseWideKernels(BOOL on);
