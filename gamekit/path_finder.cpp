#include <gamekit/path_finder.h>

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

constexpr WORD kUntouched = 29999;
constexpr int kMaxCells = 0x7FFFFFFF / 2;

// The neighbours, in direction order (the order they are visited in).
constexpr int kOffset[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr int kOpposite[8] = {2, 3, 0, 1, 6, 7, 4, 5};

// The step directions of the path being traced back, shared by every finder.
int gTraceSteps[CPathFinder::kMaxEntries];

int Estimate(int x, int y, int x1, int y1) { return (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y); }

// The open list's estimates are also kept packed, after its entries in the
// same block, for the scan: kPacked values, those from the open count on
// the largest value of their type, so that the scan may read whole groups.
// They are 16-bit values on grids where every estimate fits (up to about
// 128 x 128 cells), else 32-bit ones.
constexpr int kPacked = (CPathFinder::kMaxEntries + 15) / 16 * 16;

#if defined(__x86_64__)
// Sixteen at a time where the processor has 256-bit steps.
__attribute__((target("avx2"))) int FirstSmallestAvx2(const int16_t* v, int n) {
  __m256i m = _mm256_set1_epi16(INT16_MAX);
  for (int i = 0; i < n; i += 16) m = _mm256_min_epi16(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)));
  __m128i h = _mm_min_epi16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
  h = _mm_min_epi16(h, _mm_shuffle_epi32(h, 0x4E));
  h = _mm_min_epi16(h, _mm_shuffle_epi32(h, 0xB1));
  h = _mm_min_epi16(h, _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xB1), 0xB1));
  const __m256i all = _mm256_broadcastw_epi16(h);
  for (int i = 0;; i += 16) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    const unsigned hit = (unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi16(x, all));
    if (hit) return i + __builtin_ctz(hit) / 2;
  }
}
const bool gAvx2 = [] {
  __builtin_cpu_init();  // may run before the runtime's own start-up code
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The index of the first of the n smallest values (n >= 1), eight at a time:
// the smallest value, then the first place that holds it.
int FirstSmallest(const int16_t* v, int n) {
#if defined(__x86_64__)
  if (n > 16 && gAvx2) return FirstSmallestAvx2(v, n);
#endif
#if defined(__SSE2__)
  __m128i m = _mm_set1_epi16(INT16_MAX);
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

}  // namespace

CPathFinder::CPathFinder() : CPathFinder(20, 15, 4) {}

CPathFinder::CPathFinder(int w, int h, int dirs)
    : merge(FALSE), found(FALSE), height(0), width(0), cellCount(0), pathLength(-1), openCount(0),
      directions(4), cursorX(0), cursorY(0), cursorDirection(0), cost(nullptr), open(nullptr),
      path(nullptr), blocked(nullptr), user(nullptr) {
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
  if (w <= 0 || h <= 0 || (dirs != 4 && dirs != 8) || w > kMaxCells / h) {
    width = height = 0;
    return FALSE;
  }
  cellCount = w * h;
  cost = static_cast<WORD*>(malloc(size_t(cellCount) * sizeof(WORD)));
  open = static_cast<OPENENTRY*>(malloc(kMaxEntries * sizeof(OPENENTRY) + kPacked * sizeof(int)));
  path = static_cast<PATHENTRY*>(malloc(kMaxEntries * sizeof(PATHENTRY)));
  if (!cost || !open || !path) {
    FreeBuffers();
    return FALSE;
  }
  return TRUE;
}

void CPathFinder::SetBlockedCallback(PATHBLOCKPROC fn, void* u) {
  blocked = fn;
  user = u;
}

void CPathFinder::SetMerge(BOOL on) { merge = on; }

int CPathFinder::CellIndex(int x, int y) const { return Inside(x, y) ? x + y * width : -1; }

BOOL CPathFinder::Blocked(int x0, int y0, int x1, int y1, int direction) const {
  if (!Inside(x1, y1)) return TRUE;
  return blocked != nullptr && blocked(x0, y0, x1, y1, direction, user);
}

int CPathFinder::FindPath(int x0, int y0, int x1, int y1) {
  if (!cost || !open || !path) return kNoBuffers;
  if (!Inside(x0, y0) || !Inside(x1, y1)) {
    found = FALSE;
    pathLength = -1;
    return kNoPath;
  }
  if (x0 == x1 && y0 == y1) return kSameCell;
  int result = Search(x0, y0, x1, y1);
  if (result != 0) {
    found = FALSE;
    pathLength = -1;
    return result;
  }
  return Trace(x0, y0, x1, y1);
}

// Answers 0 once the goal is reached, else the failure code.
int CPathFinder::Search(int x0, int y0, int x1, int y1) {
  WORD* const costs = cost;
  OPENENTRY* const list = open;
  const int w = width, h = height;
  const PATHBLOCKPROC fn = blocked;
  void* const u = user;

  for (int i = 0, n = cellCount; i < n; ++i) costs[i] = kUntouched;
  for (int i = 0; i < kMaxEntries; ++i) list[i].estimate = kUntouched;
  list[0] = {x0, y0, Estimate(x0, y0, x1, y1), 0};
  costs[x0 + y0 * w] = 0;
  found = FALSE;

  int count = 1;
  int cx = 0, cy = 0, cd = 0;  // the neighbour cursor
  // One loop per kind of packed value and direction count, each compiled
  // with its neighbour visit unrolled; its state is kept in its own locals
  // (the callback could not reach them, but the compiler cannot know) and
  // given back when it ends.
  auto loop = [&](auto* estimates, auto directionCount) {
    using Packed = std::remove_pointer_t<decltype(estimates)>;
    constexpr int kDirs = decltype(directionCount)::value;
    constexpr Packed kNone = std::numeric_limits<Packed>::max();
    WORD* const c0 = costs;
    OPENENTRY* const entries = list;
    const int gw = w, gh = h, gx = x1, gy = y1;
    const PATHBLOCKPROC ask = fn;
    void* const value = u;
    int n = 1, x = 0, y = 0, d = 0;
    auto end = [&](int code) {
      count = n;
      cx = x;
      cy = y;
      cd = d;
      return code;
    };
    for (int i = 0; i < kPacked; ++i) estimates[i] = kNone;
    estimates[0] = Packed(entries[0].estimate);
    // A neighbour's place in the costs, from its cell's.
    int step[kDirs];
    for (int k = 0; k < kDirs; ++k) step[k] = kOffset[k][0] + kOffset[k][1] * gw;
    for (;;) {
      if (n >= kMaxEntries) return end(kOverflow);
      const int best = FirstSmallest(estimates, n);
      const OPENENTRY current = entries[best];
      --n;
      entries[best] = entries[n];
      estimates[best] = estimates[n];
      estimates[n] = kNone;
      const int at = current.x + current.y * gw;
      const int here = c0[at];

      // Every neighbour of a cell off the edges is inside the grid.
      const bool inner = current.x > 0 && current.y > 0 && current.x < gw - 1 && current.y < gh - 1;
#pragma GCC unroll 8
      for (d = 0; d < kDirs; ++d) {
        x = current.x + kOffset[d][0];
        y = current.y + kOffset[d][1];
        if (!inner && (x < 0 || y < 0 || x >= gw || y >= gh)) continue;
        if (ask != nullptr && ask(current.x, current.y, x, y, d, value)) continue;
        WORD& c = c0[at + step[d]];
        if (c == kUntouched) {
          if (n >= kMaxEntries) return end(kOverflow);
          c = WORD(here + 1);
          entries[n] = {x, y, Estimate(x, y, gx, gy), d};
          estimates[n] = Packed(entries[n].estimate);
          ++n;
        }
        if (x == gx && y == gy) return end(0);
      }
      if (n == 0) return end(kNoPath);
    }
  };
  void* const packed = open + kMaxEntries;
  const int dirs = directions;
  const bool narrow = (long long)(w - 1) * (w - 1) + (long long)(h - 1) * (h - 1) < INT16_MAX;
  using Four = std::integral_constant<int, 4>;
  using Eight = std::integral_constant<int, 8>;
  int result;
  if (narrow)
    result = dirs == 8 ? loop(static_cast<int16_t*>(packed), Eight()) : loop(static_cast<int16_t*>(packed), Four());
  else
    result = dirs == 8 ? loop(static_cast<int*>(packed), Eight()) : loop(static_cast<int*>(packed), Four());
  found = result == 0;
  openCount = count;
  cursorX = cx;
  cursorY = cy;
  cursorDirection = cd;
  return result;
}

int CPathFinder::Trace(int x0, int y0, int x1, int y1) {
  // The grid in locals: the callback cannot change them.
  const WORD* const costs = cost;
  const int w = width, h = height;
  const PATHBLOCKPROC fn = blocked;
  void* const u = user;
  int steps = 0;
  // One walk per direction count, its neighbour visit unrolled; a cell off
  // the edges reaches its neighbours by fixed steps through the costs
  // without a test of the grid's bounds.
  auto walk = [&](auto directionCount) {
    constexpr int kDirs = decltype(directionCount)::value;
    int step[kDirs];
    for (int d = 0; d < kDirs; ++d) step[d] = kOffset[d][0] + kOffset[d][1] * w;
    int x = x1, y = y1;
    while (x != x0 || y != y0) {
      if (steps >= kMaxEntries) return false;
      const int at = x + y * w;
      const bool inner = x > 0 && y > 0 && x < w - 1 && y < h - 1;
      int bestCost = kUntouched;
      int bestDirection = -1;
#pragma GCC unroll 8
      for (int d = 0; d < kDirs; ++d) {
        const int nx = x + kOffset[d][0];
        const int ny = y + kOffset[d][1];
        if (!inner && (nx < 0 || ny < 0 || nx >= w || ny >= h)) continue;
        const int c = costs[at + step[d]];
        if (c >= bestCost) continue;
        if (fn != nullptr && fn(nx, ny, x, y, kOpposite[d], u)) continue;
        bestCost = c;
        bestDirection = d;
      }
      if (bestDirection >= 0) {
        gTraceSteps[steps] = kOpposite[bestDirection];
        x += kOffset[bestDirection][0];
        y += kOffset[bestDirection][1];
      }
      ++steps;
    }
    return true;
  };
  const bool reached = directions == 8 ? walk(std::integral_constant<int, 8>())
                                       : walk(std::integral_constant<int, 4>());
  if (!reached) {
    found = FALSE;
    pathLength = -1;
    return kOverflow;
  }

  // The steps were recorded from the goal back; the path runs from the start.
  int x = x0, y = y0;
  for (int i = 0; i < steps; ++i) {
    const int d = gTraceSteps[steps - 1 - i];
    x += kOffset[d][0];
    y += kOffset[d][1];
    path[i] = {x, y, d};
  }
  pathLength = steps;
  if (merge) Merge();
  return pathLength;
}

void CPathFinder::Merge() {
  int i = 0;
  while (i + 1 < pathLength) {
    if (path[i].direction == path[i + 1].direction) {
      for (int k = i; k + 1 < pathLength; ++k) path[k] = path[k + 1];
      path[pathLength - 1] = {999, 999, 999};
      --pathLength;
    } else {
      ++i;
    }
  }
}

BOOL CPathFinder::GetPathCells(int* cells, int max) const {
  if (!found || !path || pathLength < 0 || pathLength > max) return FALSE;
  for (int i = 0; i < pathLength; ++i) cells[i] = path[i].x + path[i].y * width;
  return TRUE;
}
