/*
 * Prepares a grid for path searches, puts the question of blocked steps to a callback, and turns a
 * found path into cell numbers. SetGrid allocates the buffers and clears the last result; FindPath
 * then picks the callback once and runs FindPathAsking with it. Merge shortens the stored path in
 * place, so GetPathCells afterwards gives only the cells that were kept. The free functions find
 * the first place of the smallest value in an array, several values at a time.
 */
#include <gamekit/path_finder.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Half the largest int, so a product w * h that passes the test in SetGrid cannot overflow, nor
// can its size in WORDs.
constexpr int kMaxCells = 0x7FFFFFFF / 2;

#if defined(__x86_64__)
// Sixteen at a time where the processor has 256-bit steps.
__attribute__((target("avx2"))) int FirstSmallestAvx2(const int16_t* v, int n) {
  // Whole blocks of 16 are read, so n = 20 reads 32 values. The array must be readable that far,
  // and the padding must not be smaller than the real values, or its index could be returned.
  __m256i m = _mm256_set1_epi16(INT16_MAX);
  for (int i = 0; i < n; i += 16) m = _mm256_min_epi16(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)));
  // Folds 16 lanes to 8, then swaps halves, pairs and neighbours, until every lane holds the
  // smallest value.
  __m128i h = _mm_min_epi16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
  h = _mm_min_epi16(h, _mm_shuffle_epi32(h, 0x4E));
  h = _mm_min_epi16(h, _mm_shuffle_epi32(h, 0xB1));
  h = _mm_min_epi16(h, _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xB1), 0xB1));
  const __m256i all = _mm256_broadcastw_epi16(h);
  // Needs no end test: the smallest value came from these same blocks, so one of them must match.
  for (int i = 0;; i += 16) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    const unsigned hit = (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi16(x, all));
    // The mask has two bits per value: a first match in lane 3 sets bits 6 and 7, and 6 / 2 gives
    // 3.
    if (hit) return i + __builtin_ctz(hit) / 2;
  }
}
// Tested once at start-up. A call made before that finds it false and takes the eight-wide way.
const bool gAvx2 = [] {
  __builtin_cpu_init();  // may run before the runtime's own start-up code
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

namespace pathsearch {

int gTraceSteps[CPathFinder::kMaxEntries];

// The smallest value eight at a time, then the first place that holds it.
int FirstSmallestOf(const int16_t* v, int n) {
#if defined(__x86_64__)
  if (n > 16 && gAvx2) return FirstSmallestAvx2(v, n);
#endif
#if defined(__SSE2__)
  __m128i m = _mm_set1_epi16(INT16_MAX);
  // These loads need v aligned to 16 bytes and padded to a multiple of 8.
  for (int i = 0; i < n; i += 8) m = _mm_min_epi16(m, _mm_load_si128(reinterpret_cast<const __m128i*>(v + i)));
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, 0xB1));
  m = _mm_min_epi16(m, _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xB1), 0xB1));
  for (int i = 0;; i += 8) {
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(v + i));
    const unsigned hit = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi16(x, m));
    if (hit) return i + __builtin_ctz(hit) / 2;
  }
#else
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (v[i] < v[best]) best = i;
  return best;
#endif
}

// The same for 32-bit values, four at a time: each lane keeps the first of
// its smallest, then the lanes are compared.
int FirstSmallest(const int* v, int n) {
#if defined(__SSE2__)
  __m128i best = _mm_set1_epi32(INT_MAX);
  __m128i at = _mm_setzero_si128();
  __m128i index = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i four = _mm_set1_epi32(4);
  for (int i = 0; i < n; i += 4) {
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(v + i));
    // Strictly smaller, so an equal value later in a lane does not replace the earlier index. For
    // 5 2 7 2, 2 9 1 1 the lanes end as values 2 2 1 1 at 4 1 6 7, and the comparison below
    // returns 6.
    const __m128i smaller = _mm_cmplt_epi32(x, best);
    best = _mm_or_si128(_mm_and_si128(smaller, x), _mm_andnot_si128(smaller, best));
    at = _mm_or_si128(_mm_and_si128(smaller, index), _mm_andnot_si128(smaller, at));
    index = _mm_add_epi32(index, four);
  }
  alignas(16) int b[4], a[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(b), best);
  _mm_store_si128(reinterpret_cast<__m128i*>(a), at);
  int k = 0;
  for (int j = 1; j < 4; ++j)
    if (b[j] < b[k] || (b[j] == b[k] && a[j] < a[k])) k = j;
  return a[k];
#else
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (v[i] < v[best]) best = i;
  return best;
#endif
}

}  // namespace pathsearch

using namespace pathsearch;

CPathFinder::CPathFinder() : CPathFinder(20, 15, 4) {}

// The pointers must be null before SetGrid, which begins by freeing them.
CPathFinder::CPathFinder(int w, int h, int dirs)
    : merge(FALSE), found(FALSE), height(0), width(0), cellCount(0), pathLength(-1), openCount(0),
      directions(4), cursorX(0), cursorY(0), cursorDirection(0), cost(nullptr), open(nullptr),
      path(nullptr), blocked(nullptr), user(nullptr), stepBlocked(nullptr) {
  SetGrid(w, h, dirs);
}

CPathFinder::~CPathFinder() { FreeBuffers(); }

void CPathFinder::FreeBuffers() {
  free(cost);
  free(open);
  free(path);
  cost = nullptr;
  open = nullptr;
  path = nullptr;
}

// May be called again for another grid: the old buffers and result go, the callback stays.
BOOL CPathFinder::SetGrid(int w, int h, int dirs) {
  FreeBuffers();
  width = w;
  height = h;
  cellCount = 0;
  found = FALSE;
  openCount = 0;
  cursorX = cursorY = cursorDirection = 0;
  merge = FALSE;
  pathLength = -1;
  directions = dirs;
  // h is known to be positive before it divides, and the division tests the product without
  // computing it.
  if (w <= 0 || h <= 0 || (dirs != 4 && dirs != 8) || w > kMaxCells / h) {
    width = height = 0;
    return FALSE;
  }
  cellCount = w * h;
  cost = static_cast<WORD*>(malloc(size_t(cellCount) * sizeof(WORD)));
  // One block holds the open entries followed by kPacked ints, so a single free releases both.
  open = static_cast<OPENENTRY*>(malloc(kMaxEntries * sizeof(OPENENTRY) + kPacked * sizeof(int)));
  path = static_cast<PATHENTRY*>(malloc(kMaxEntries * sizeof(PATHENTRY)));
  if (!cost || !open || !path) {
    FreeBuffers();
    return FALSE;
  }
  return TRUE;
}

// Setting one kind of callback clears the other, so at most one is in force.
void CPathFinder::SetBlockedCallback(PATHBLOCKPROC fn, void* u) {
  blocked = fn;
  user = u;
  stepBlocked = nullptr;
}

void CPathFinder::SetBlockedCallback(PATHSTEPPROC fn) {
  blocked = nullptr;
  user = nullptr;
  stepBlocked = fn;
}

void CPathFinder::SetMerge(BOOL on) { merge = on; }

int CPathFinder::CellIndex(int x, int y) const { return Inside(x, y) ? x + y * width : -1; }

// A target outside the grid is blocked without asking the callback. With no callback, every step
// inside is free.
BOOL CPathFinder::Blocked(int x0, int y0, int x1, int y1, int direction) const {
  if (!Inside(x1, y1)) return TRUE;
  if (stepBlocked != nullptr) return stepBlocked(x0, y0, x1, y1, direction);
  return blocked != nullptr && blocked(x0, y0, x1, y1, direction, user);
}

// Calls run exactly once, with a small function made for the callback in force. The choice is thus
// made once per search, not at each step.
template <class Run>
void CPathFinder::WithQuestion(Run run) const {
  if (stepBlocked != nullptr) {
    const PATHSTEPPROC fn = stepBlocked;
    run([fn](int ax, int ay, int bx, int by, int d) { return fn(ax, ay, bx, by, d) != FALSE; });
  } else if (blocked != nullptr) {
    const PATHBLOCKPROC fn = blocked;
    void* const u = user;
    run([fn, u](int ax, int ay, int bx, int by, int d) { return fn(ax, ay, bx, by, d, u) != FALSE; });
  } else {
    run([](int, int, int, int, int) { return false; });
  }
}

int CPathFinder::FindPath(int x0, int y0, int x1, int y1) {
  int result = kNoBuffers;
  WithQuestion([&](auto ask) { result = FindPathAsking(x0, y0, x1, y1, ask); });
  return result;
}

void CPathFinder::Merge() {
  // An entry goes when the next one has its direction (each straight run
  // keeps its last cell); the entries left move up in order and the freed
  // ones at the end are filled with 999.
  int kept = 0;
  // Directions 1 1 2 2 2 keep entries 1 and 4, so the length becomes 2. The end test comes first,
  // so the last entry is never compared with one beyond it.
  for (int i = 0; i < pathLength; ++i)
    if (i + 1 == pathLength || path[i].direction != path[i + 1].direction) path[kept++] = path[i];
  for (int i = kept; i < pathLength; ++i) path[i] = {999, 999, 999};
  pathLength = kept;
}

// All or nothing: if there is no path, or it is longer than max, cells is left untouched.
BOOL CPathFinder::GetPathCells(int* cells, int max) const {
  if (!found || !path || pathLength < 0 || pathLength > max) return FALSE;
  for (int i = 0; i < pathLength; ++i) cells[i] = path[i].x + path[i].y * width;
  return TRUE;
}
