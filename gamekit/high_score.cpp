/*
 * Keeps a ranked score table in memory and stores it as one block of bytes in the data store. The
 * constructor loads it, and Insert and Clear write it back at once. A caller gets a rank from
 * GetRank and passes it to Insert; ranks count from 1, entries from 0, and rank 0 means no place.
 */
#include <gamekit/high_score.h>

#include <telbor/data_store.h>

#include <cstring>

namespace {

constexpr WCHAR kHighScoreValue[] = u"HighScore";

// Low byte first, written byte by byte, so the stored form does not depend on the machine's byte
// order or on struct padding.
void PutU16(BYTE* p, UINT v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}
void PutU32(BYTE* p, UINT v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
UINT GetU16(const BYTE* p) { return UINT(p[0]) | UINT(p[1]) << 8; }
UINT GetU32(const BYTE* p) { return UINT(p[0]) | UINT(p[1]) << 8 | UINT(p[2]) << 16 | UINT(p[3]) << 24; }

}  // namespace

CHighScoreTable::CHighScoreTable(CDataStore* s, UINT n)
    : store(s), count(n > kMaxEntries ? kMaxEntries : n), entries{} {
  Load();
}

void CHighScoreTable::Load() {
  std::memset(entries, 0, sizeof(entries));
  if (!store || count == 0) return;
  BYTE bytes[kMaxEntries * kEntryBytes] = {};
  UINT got = store->GetData(kHighScoreValue, bytes, count * kEntryBytes, nullptr);
  // A size beyond what was asked for is taken as no data, which also keeps the loop inside the
  // buffer.
  if (got > count * kEntryBytes) got = 0;
  // Whole entries only: a cut entry stays zero.
  for (UINT i = 0; i < got / kEntryBytes; ++i) {
    const BYTE* p = bytes + i * kEntryBytes;
    HIGHSCOREENTRY& e = entries[i];
    // An entry's fields take 52 bytes: 20 characters of 2 bytes, then score, level and difficulty
    // at 40, 44 and 48. Save must use the same offsets.
    for (UINT c = 0; c < 20; ++c) e.name[c] = WCHAR(GetU16(p + 2 * c));
    e.name[19] = 0;
    e.score = int(GetU32(p + 40));
    e.level = int(GetU32(p + 44));
    e.difficulty = int(GetU32(p + 48));
  }
}

void CHighScoreTable::Save() {
  if (!store || count == 0) return;
  BYTE bytes[kMaxEntries * kEntryBytes] = {};
  for (UINT i = 0; i < count; ++i) {
    BYTE* p = bytes + i * kEntryBytes;
    const HIGHSCOREENTRY& e = entries[i];
    for (UINT c = 0; c < 20; ++c) PutU16(p + 2 * c, e.name[c]);
    PutU32(p + 40, UINT(e.score));
    PutU32(p + 44, UINT(e.level));
    PutU32(p + 48, UINT(e.difficulty));
  }
  store->SetData(kHighScoreValue, bytes, count * kEntryBytes);
}

int CHighScoreTable::GetRank(int score) const {
  int rank = 0;
  // Climbs from the last entry and relies on descending scores. With 500, 300 and 100, a score of
  // 300 passes 100 and stops at its equal, giving rank 3; a score of 100 gives 0.
  for (UINT i = count; i-- > 0;) {
    if (UINT(entries[i].score) >= UINT(score)) break;
    rank = int(i) + 1;
  }
  return rank;
}

BOOL CHighScoreTable::GetEntry(UINT index, HIGHSCOREENTRY* out) const {
  if (index >= count || !out) return FALSE;
  *out = entries[index];
  return TRUE;
}

void CHighScoreTable::Insert(const HIGHSCOREENTRY* entry, int rank) {
  if (!entry || rank < 1 || UINT(rank) > count) return;
  UINT at = UINT(rank) - 1;
  // Moves from the bottom up so that no entry is overwritten before it is copied; the last one
  // drops out.
  for (UINT i = count - 1; i > at; --i) entries[i] = entries[i - 1];
  entries[at] = *entry;
  entries[at].name[19] = 0;
  Save();
}

void CHighScoreTable::Clear() {
  std::memset(entries, 0, sizeof(entries));
  Save();
}
