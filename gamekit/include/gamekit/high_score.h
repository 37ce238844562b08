// CHighScoreTable: the best scores of a game, kept in the scene's registry
// store as the binary value "HighScore".
//
// The value holds count entries of 52 bytes, best first, little-endian, read
// and written field by field: 20 UTF-16 units of name (terminated inside the
// field when shorter), score, level and difficulty as 32-bit integers. Unused
// entries are all zero.
#pragma once

#include <windows.h>

class CDataStore;

struct HIGHSCOREENTRY {
  WCHAR name[20];
  int score;
  int level;
  int difficulty;
};
static_assert(sizeof(HIGHSCOREENTRY) == 52, "a high-score entry is 52 bytes");

class CHighScoreTable {
 public:
  static constexpr UINT kMaxEntries = 20;
  static constexpr UINT kEntryBytes = 52;

  // The store is not owned; count is capped at 20. Loads the table.
  CHighScoreTable(CDataStore* store, UINT count);
  CHighScoreTable(const CHighScoreTable&) = delete;
  CHighScoreTable& operator=(const CHighScoreTable&) = delete;
  virtual ~CHighScoreTable() = default;
  virtual void OnChange() {}

  // A missing value leaves the table empty; a shorter one leaves the rest zero.
  void Load();
  void Save();
  // The 1-based place a score would take; 0 when it does not make the table.
  // Scores compare as unsigned values; an equal score ranks below.
  int GetRank(int score) const;
  // FALSE (nothing copied) when index is not below the count.
  BOOL GetEntry(UINT index, HIGHSCOREENTRY* out) const;
  // Places rank … count-1 move down one (the last entry drops out), the entry
  // goes to place rank (1-based), then the table is saved. A rank outside
  // 1 … count is ignored.
  void Insert(const HIGHSCOREENTRY* entry, int rank);
  // All entries zero, then saved.
  void Clear();

  UINT GetCount() const { return count; }

 private:
  CDataStore* store;
  UINT count;
  HIGHSCOREENTRY entries[kMaxEntries];
};
