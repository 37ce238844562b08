// The test hooks of <quarrin/testing.h>: the span kernels and row walkers
// instantiated for the tests.
#include <quarrin/testing.h>

#include "cpu_features.h"
#include "pixel_span.h"

using namespace pixspan;

namespace {

// Turns the run-time entryBytes and sx into template arguments, so that each CodedRows instance is
// compiled for one fixed case. An entryBytes other than 4 takes the 2-byte walker.
template <int MODE, int STEP>
void Walk(const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d, ptrdiff_t pitch, int sx, int w) {
  using Out = CodedOut<2, MODE, STEP>;
  if (entryBytes == 4) {
    if (sx)
      CodedRows<Out, 2, MODE, STEP, 4, true>(bits, entry, h, d, pitch, sx, w);
    else
      CodedRows<Out, 2, MODE, STEP, 4, false>(bits, entry, h, d, pitch, 0, w);
  } else {
    if (sx)
      CodedRows<Out, 2, MODE, STEP, 2, true>(bits, entry, h, d, pitch, sx, w);
    else
      CodedRows<Out, 2, MODE, STEP, 2, false>(bits, entry, h, d, pitch, 0, w);
  }
}

void CodedRowsAny(int mode, int step, const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d,
                  ptrdiff_t pitch, int sx, int w) {
  // Mode and direction are packed into one index: mode 1 with step 1 gives 3, which is Walk<1, 1>.
  // A step of 0 counts as backwards. The default takes index 5 and whatever falls outside 0 to 4.
  switch (mode * 2 + (step > 0)) {
    case 0: Walk<0, -1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
    case 1: Walk<0, 1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
    case 2: Walk<1, -1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
    case 3: Walk<1, 1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
    case 4: Walk<2, -1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
    default: Walk<2, 1>(bits, entry, entryBytes, h, d, pitch, sx, w); break;
  }
}

void TransRunFwd(BYTE* d, WORD v, int n) { TransRun16<1>(d, v, n); }
void TransRunRev(BYTE* d, WORD v, int n) { TransRun16<-1>(d, v, n); }
void FillPlain(BYTE* d, WORD v, int n) { Fill16Plain(d, v, n); }
void BlendRunPlain(BYTE* d, WORD v, int n) { BlendRun16Plain(d, v, n); }

}  // namespace

QTESTKERNELS QuarrinTestKernels() {
  // Zeroed first, so that codedRowsWide stays null when the AVX2 kernel is not compiled in or
  // HasAvx2 says no; a test has to check it before calling.
  QTESTKERNELS k = {};
  k.transLitFwd = TransLit16<1>;
  k.transLitRev = TransLit16<-1>;
  k.transLitPlainFwd = TransLit16Plain<1>;
  k.transLitPlainRev = TransLit16Plain<-1>;
  k.copyLitFwd = CopyLit16<1>;
  k.copyLitRev = CopyLit16<-1>;
  k.copyLitPlainFwd = CopyLit16Plain<1>;
  k.copyLitPlainRev = CopyLit16Plain<-1>;
  k.spanFwd = Trans16Fwd;
  k.spanRev = Trans16Rev;
  k.transRunFwd = TransRunFwd;
  k.transRunRev = TransRunRev;
  k.fillPlain = FillPlain;
  k.blendRunPlain = BlendRunPlain;
  k.codedRows = CodedRowsAny;
#if defined(PIXSPAN_AVX2)
  // Asked anew at each call, but the table is returned by value, so one already handed out keeps
  // the pointer it got.
  if (cpufeat::HasAvx2()) k.codedRowsWide = TransCoded16Avx2;
#endif
  return k;
}

BOOL QuarrinTestUseWideKernels(BOOL on) { return cpufeat::UseAvx2(on != FALSE) ? TRUE : FALSE; }
