// The high-score table: ranks, insertion, clearing and the "HighScore" bytes,
// against a registry file of each test's own.
#include <gamekit/high_score.h>
#include <telbor/data_store.h>
#include <vt/ext.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test works on a registry file in its own temporary directory. Ranks count from 1 and
// GetRank gives 0 for no place, while GetEntry counts from 0. Scores() shows what a table holds in
// memory, and Stored() the raw bytes that reached the store.
class HighScores : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vt-highscore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The path must be in the environment before the reload, and the store is opened last so that
    // it works on this test's file.
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    store = std::make_unique<CDataStore>(u"Software\\Quenlow\\Vantorel\\Nubrane", CDataStore::KEY_MACHINE);
  }
  void TearDown() override {
    // The store is released before the registry is reloaded, and the directory goes last, when
    // nothing uses its file.
    store.reset();
    VtRegistryReload();
    std::filesystem::remove_all(dir);
  }

  static HIGHSCOREENTRY Entry(const char* name, int score, int level = 1, int difficulty = 0) {
    HIGHSCOREENTRY e = {};
    // Copying stops at 19 units, so the zeroed 20-unit name keeps its terminator.
    for (int i = 0; name[i] && i < 19; ++i) e.name[i] = WCHAR(name[i]);
    e.score = score;
    e.level = level;
    e.difficulty = difficulty;
    return e;
  }
  static void Put(CHighScoreTable& t, int score, int rank) {
    HIGHSCOREENTRY e = Entry("p", score);
    t.Insert(&e, rank);
  }
  static std::vector<int> Scores(const CHighScoreTable& t) {
    std::vector<int> s;
    HIGHSCOREENTRY e;
    // GetEntry returns false past the last place, which ends the loop. Unused places count too: an
    // empty table of five gives five zeros.
    for (UINT i = 0; t.GetEntry(i, &e); ++i) s.push_back(e.score);
    return s;
  }
  std::vector<BYTE> Stored() {
    // The buffer is larger than the biggest value, 20 entries of 52 bytes or 1040, and is then cut
    // to the length read.
    std::vector<BYTE> bytes(2000);
    UINT n = store->GetData(u"HighScore", bytes.data(), UINT(bytes.size()), nullptr);
    bytes.resize(n);
    return bytes;
  }

  std::string dir;
  std::unique_ptr<CDataStore> store;
};

TEST_F(HighScores, RanksOnEmptyAndFullTables) {
  CHighScoreTable table(store.get(), 5);
  EXPECT_EQ(table.GetRank(1), 1);
  EXPECT_EQ(table.GetRank(999999), 1);
  EXPECT_EQ(table.GetRank(0), 0);  // a score of 0 never makes the table
  const int scores[] = {500, 400, 300, 200, 100};
  for (int i = 0; i < 5; ++i) Put(table, scores[i], i + 1);
  ASSERT_EQ(Scores(table), (std::vector<int>{500, 400, 300, 200, 100}));
  // A score equal to an entry ranks below it: 300 ties with third place and gets 4. 100 only ties
  // with the last place and gets none, while 101 beats it and gets 5.
  const int cases[][2] = {{100, 0}, {99, 0}, {101, 5}, {300, 4}, {301, 3}, {501, 1}, {-1, 1}};  // -1 is huge unsigned
  for (const auto& c : cases) EXPECT_EQ(table.GetRank(c[0]), c[1]) << c[0];
}

TEST_F(HighScores, InsertMovesTheLowerPlacesDownAndDropsOnlyTheLast) {
  CHighScoreTable table(store.get(), 5);
  // The scores arrive unsorted and each gets its rank from the table so far: 200 takes 1, 500
  // takes 1, 100 takes 3, 400 takes 2 and 300 takes 3.
  for (int s : {200, 500, 100, 400, 300}) Put(table, s, table.GetRank(s));
  ASSERT_EQ(Scores(table), (std::vector<int>{500, 400, 300, 200, 100}));
  HIGHSCOREENTRY mid = Entry("mid", 350);
  // 350 takes third place, 300 and 200 move down one, and 100 falls off the end.
  table.Insert(&mid, 3);
  EXPECT_EQ(Scores(table), (std::vector<int>{500, 400, 350, 300, 200}));
  HIGHSCOREENTRY last = Entry("last", 250);
  table.Insert(&last, 5);  // rank = count replaces the last entry only
  EXPECT_EQ(Scores(table), (std::vector<int>{500, 400, 350, 300, 250}));
  HIGHSCOREENTRY top = Entry("top", 900);
  table.Insert(&top, 1);
  EXPECT_EQ(Scores(table), (std::vector<int>{900, 500, 400, 350, 300}));
  // Ranks outside 1 to 5 must change nothing, even with a score that would top the table.
  for (int rank : {0, -1, 6, 100}) {
    HIGHSCOREENTRY bad = Entry("bad", 1000);
    table.Insert(&bad, rank);
  }
  EXPECT_EQ(Scores(table), (std::vector<int>{900, 500, 400, 350, 300}));
  HIGHSCOREENTRY e;
  EXPECT_FALSE(table.GetEntry(5, &e));
}

TEST_F(HighScores, TheValueIsCountEntriesOf52BytesFieldByField) {
  {
    // This table is gone before the bytes are read, so the checks below see only what reached the
    // store.
    CHighScoreTable table(store.get(), 5);
    HIGHSCOREENTRY e = Entry("Ann", 0x01020304, 7, 2);
    table.Insert(&e, 1);
  }
  std::vector<BYTE> bytes = Stored();
  // An entry is 20 name units in 40 bytes, then score at 40, level at 44 and difficulty at 48,
  // four bytes each.
  ASSERT_EQ(bytes.size(), 5u * 52);
  EXPECT_EQ(bytes[0], 'A');
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 'n');
  EXPECT_EQ(bytes[6], 0);  // terminator inside the field
  // Numbers are stored low byte first: 0x01020304 puts 04 at byte 40 and 01 at byte 43.
  EXPECT_EQ(bytes[40], 0x04);
  EXPECT_EQ(bytes[43], 0x01);
  EXPECT_EQ(bytes[44], 7);
  EXPECT_EQ(bytes[48], 2);
  for (size_t i = 52; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;

  // A new table loads the value in its constructor, which closes the round trip.
  CHighScoreTable again(store.get(), 5);
  HIGHSCOREENTRY got;
  ASSERT_TRUE(again.GetEntry(0, &got));
  EXPECT_EQ(std::u16string(got.name), u"Ann");
  EXPECT_EQ(got.score, 0x01020304);
  EXPECT_EQ(got.level, 7);
  EXPECT_EQ(got.difficulty, 2);
}

TEST_F(HighScores, ClearWritesZerosAndTheCountIsCappedAt20) {
  CHighScoreTable table(store.get(), 5);
  HIGHSCOREENTRY e = Entry("Bo", 10);
  table.Insert(&e, 1);
  table.Clear();
  // The table is still alive here, so Clear itself must have written the zeros.
  std::vector<BYTE> bytes = Stored();
  ASSERT_EQ(bytes.size(), 5u * 52);
  for (BYTE b : bytes) EXPECT_EQ(b, 0);
  EXPECT_EQ(table.GetRank(1), 1);

  CHighScoreTable big(store.get(), 40);
  EXPECT_EQ(big.GetCount(), 20u);
  big.Clear();
  EXPECT_EQ(Stored().size(), 20u * 52);
}

TEST_F(HighScores, ShortDamagedOrMissingValuesLoadSafely) {
  CHighScoreTable missing(store.get(), 5);
  EXPECT_EQ(Scores(missing), (std::vector<int>{0, 0, 0, 0, 0}));

  // One whole entry and a cut one: the first loads, the rest stay zero.
  std::vector<BYTE> bytes(52 + 30, 0);
  bytes[0] = 'Z';
  bytes[40] = 50;
  bytes[52 + 0] = 'Y';
  store->SetData(u"HighScore", bytes.data(), UINT(bytes.size()));
  CHighScoreTable shortValue(store.get(), 5);
  EXPECT_EQ(Scores(shortValue), (std::vector<int>{50, 0, 0, 0, 0}));

  // A name of 20 units without a terminator comes back terminated.
  std::vector<BYTE> full(5 * 52, 'q');
  store->SetData(u"HighScore", full.data(), UINT(full.size()));
  CHighScoreTable noTerminator(store.get(), 5);
  HIGHSCOREENTRY got;
  ASSERT_TRUE(noTerminator.GetEntry(0, &got));
  // Every stored byte was 'q', so a zero in the last of the 20 units can only come from loading.
  EXPECT_EQ(got.name[19], 0);

  // Without a store the table starts out as zeros and still ranks scores.
  CHighScoreTable noStore(nullptr, 5);
  EXPECT_EQ(noStore.GetRank(5), 1);
  noStore.Insert(&got, 1);  // nothing to write to: no crash
}

}  // namespace
