// The "Settings" blob and the saved games, against a registry file of each
// test's own.
#include <gamekit/player.h>
#include <gamekit/property.h>
#include <gamekit/property_array.h>
#include <gamekit/store_settings.h>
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

// The BarePlayer constructor hands on this object's address, so it sits at namespace scope and
// outlives the players.
const PLAYERDEF kDef = {0, 3, 9, 0};

// A player with the four standard properties and no input control: what
// the settings and the saved games touch.
class BarePlayer : public CGamePlayer {
 public:
  explicit BarePlayer(int index) : CGamePlayer(index, nullptr, &kDef) {}
  // Builds the properties outside the constructor so that a failure can be reported. It has to
  // succeed before a test reads or sets a property. The rows follow the index order difficulty,
  // level, lives, score, and each holds the low bound, the high bound and the starting value,
  // which is passed twice.
  BOOL Make() {
    properties = new CPropertyArray(0);
    if (!properties) return FALSE;
    const int ranges[4][3] = {{0, 2, 1}, {1, 999, 1}, {0, 9, 3}, {0, 0x7FFFFFFF, 0}};
    for (int i = 0; i < 4; ++i) {
      CProperty* p = new CIntProperty(ranges[i][0], ranges[i][1], ranges[i][2], ranges[i][2]);
      AddProperty(p);  // no game properties: the standard ones take indices 0-3
      // Proves that the PLAYERPROP constants and the order of adding agree. If they did not, the
      // tests would read, say, lives where they ask for the level.
      if (GetProperty(PLAYERPROP_DIFFICULTY + i) != p) return FALSE;
    }
    difficulty = GetProperty(PLAYERPROP_DIFFICULTY);
    return TRUE;
  }
  // Writes the inherited field directly, because these players have no input control to take a
  // method from.
  void SetMethod(UINT m) { inputMethod = m; }
};

class SceneStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vt-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The variable has to be set before the reload, and the reload has to come before the store is
    // opened. Otherwise the store would work on whatever registry was loaded before.
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    store = std::make_unique<CDataStore>(u"Software\\Quenlow\\Vantorel\\Dravolet", CDataStore::KEY_MACHINE);
  }
  void TearDown() override {
    // The store goes first, while the registry it was opened on is still loaded and its directory
    // still exists.
    store.reset();
    VtRegistryReload();
    std::filesystem::remove_all(dir);
  }

  static void MakePlayers(std::unique_ptr<BarePlayer>* out, UINT n = 2) {
    for (UINT i = 0; i < n; ++i) {
      out[i] = std::make_unique<BarePlayer>(int(i));
      ASSERT_TRUE(out[i]->Make());
    }
  }
  // The vector shrinks to the size GetData reports, so comparing the result checks the length of
  // the stored value as well as its bytes. Values of up to 512 bytes fit.
  std::vector<BYTE> Stored(LPCWSTR name) {
    std::vector<BYTE> bytes(512);
    bytes.resize(store->GetData(name, bytes.data(), UINT(bytes.size()), nullptr));
    return bytes;
  }
  // Saves or loads the blob by way of StoreSettings. The size is 20 bytes for the scene plus 8 for
  // each player, so two players give 36. The pointers are copied into a second vector because an
  // array of CGamePlayer pointers cannot stand in for an array of CPlayer pointers. With null
  // players n still sets the size.
  void Store(SCENESETTINGS* s, BOOL save, CGamePlayer* const* players, UINT n, UINT max = 2) {
    std::vector<CPlayer*> base;
    for (UINT i = 0; players && i < n; ++i) base.push_back(players[i]);
    StoreSettings(store.get(), save, 20 + 8 * n,
                  [&](BOOL sv, BYTE** cursor) { SerializeSceneSettings(s, sv, cursor, max); },
                  players ? base.data() : nullptr, n);
  }

  std::string dir;
  std::unique_ptr<CDataStore> store;
};

TEST_F(SceneStore, SettingsAre36BytesFieldByFieldAndLoadBack) {
  std::unique_ptr<BarePlayer> p[2];
  MakePlayers(p);
  p[0]->SetMethod(1);
  p[1]->SetMethod(3);
  p[0]->SetDifficulty(2);
  p[1]->SetDifficulty(0);
  // The three filler bytes are not zero, so copying the struct whole would put them into the blob.
  // The expected bytes have zeros there.
  SCENESETTINGS s = {0x01020304, 2, {0xAA, 0xBB, 0xCC}, TRUE, FALSE, TRUE};
  CGamePlayer* players[2] = {p[0].get(), p[1].get()};
  Store(&s, TRUE, players, 2);

  // Little-endian, four bytes to a value: play count, player count, effects off, music off, quick
  // start, then method and difficulty for each player, here 1 and 2, then 3 and 0.
  const std::vector<BYTE> expect = {4, 3, 2, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                    1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Stored(u"Settings"), expect);

  std::unique_ptr<BarePlayer> q[2];
  MakePlayers(q);
  SCENESETTINGS t = {};
  CGamePlayer* again[2] = {q[0].get(), q[1].get()};
  Store(&t, FALSE, again, 2);
  EXPECT_EQ(t.playCount, 0x01020304u);
  EXPECT_EQ(t.playerCount, 2);
  EXPECT_TRUE(t.effectsOff);
  EXPECT_FALSE(t.musicOff);
  EXPECT_TRUE(t.quickStart);
  EXPECT_EQ(q[0]->GetInputMethod(), 1u);
  EXPECT_EQ(q[1]->GetInputMethod(), 3u);
  EXPECT_EQ(q[0]->GetPropertyValue(q[0]->PLAYERPROP_DIFFICULTY), 2);
  EXPECT_EQ(q[1]->GetPropertyValue(q[1]->PLAYERPROP_DIFFICULTY), 0);
}

TEST_F(SceneStore, StoredPlayerCountsLoadWithinOneToMax) {
  // Pairs of stored byte and loaded count. 0 rises to 1, and 3 falls to the maximum of 2. 255 must
  // also give 2: read as a signed byte it would be -1 and end up as 1.
  const BYTE cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {255, 2}};
  for (const auto& c : cases) {
    std::vector<BYTE> bytes(36, 0);
    bytes[4] = c[0];
    store->SetData(u"Settings", bytes.data(), UINT(bytes.size()));
    SCENESETTINGS t = {};
    Store(&t, FALSE, nullptr, 2);
    EXPECT_EQ(t.playerCount, c[1]) << int(c[0]);
  }
}

TEST_F(SceneStore, MissingSettingsLeaveTheDefaults) {
  std::unique_ptr<BarePlayer> p[2];
  MakePlayers(p);
  p[0]->SetMethod(2);
  // The play count, the music switch and the method checked below are not zero, so a load that
  // cleared its targets would show.
  SCENESETTINGS t = {5, 1, {}, FALSE, TRUE, FALSE};
  CGamePlayer* players[2] = {p[0].get(), p[1].get()};
  Store(&t, FALSE, players, 2);
  EXPECT_EQ(t.playCount, 5u);
  EXPECT_TRUE(t.musicOff);
  EXPECT_EQ(p[0]->GetInputMethod(), 2u);
  StoreSettings(nullptr, TRUE, 36, nullptr, nullptr, 0);  // no store: nothing
  // A size too small for the parts writes only size bytes, and nothing overruns.
  CPlayer* base[2] = {p[0].get(), p[1].get()};
  StoreSettings(store.get(), TRUE, 4, [&](BOOL sv, BYTE** c) { SerializeSceneSettings(&t, sv, c, 2); }, base, 2);
  EXPECT_EQ(Stored(u"Settings").size(), 4u);
}

TEST_F(SceneStore, ASlotSavedLoadsBack) {
  std::unique_ptr<BarePlayer> p[2];
  MakePlayers(p);
  for (int i = 0; i < 2; ++i) {
    p[i]->SetPropertyValue(p[i]->PLAYERPROP_LEVEL, 4 + i);
    p[i]->SetPropertyValue(p[i]->PLAYERPROP_SCORE, 1000 * (i + 1));
    p[i]->SetPropertyValue(p[i]->PLAYERPROP_LIVES, 2 - i);
    p[i]->SetPropertyValue(p[i]->PLAYERPROP_DIFFICULTY, 2);
    for (UINT j = 0; j < p[i]->GetPropertyCount(); ++j) p[i]->MarkProperty(int(j));
  }
  // A value left over in the slot from an earlier save goes with the key.
  CDataStore* slot = CreateSavedGameStore(store.get(), 3);
  ASSERT_NE(slot, nullptr);
  slot->SetDataInt(u"Stale", 9);
  slot->Release();
  CPlayer* players[2] = {p[0].get(), p[1].get()};
  SaveGameToSlot(store.get(), 3, 2, 1, players, 2);

  CDataStore raw(u"Software\\Quenlow\\Vantorel\\Dravolet\\Save\\3", CDataStore::KEY_MACHINE);
  EXPECT_EQ(raw.GetDataInt(u"Stale", -1), -1);
  EXPECT_EQ(raw.GetDataInt(u"GBNumPlayers", 0), 2);
  EXPECT_EQ(raw.GetDataInt(u"GBCurPlayer", 0), 1);
  WCHAR name[32] = u"GBP1Prop1";  // player 1's level (no game properties)
  EXPECT_EQ(raw.GetDataInt(name, 0), 5);

  std::unique_ptr<BarePlayer> q[2];
  MakePlayers(q);
  CPlayer* fresh[2] = {q[0].get(), q[1].get()};
  UINT count = 0;
  int current = -1;
  ASSERT_TRUE(LoadGameFromSlot(store.get(), 3, &count, &current, fresh, 2));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(current, 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(q[i]->GetPropertyValue(q[i]->PLAYERPROP_LEVEL), 4 + i);
    EXPECT_EQ(q[i]->GetPropertyValue(q[i]->PLAYERPROP_SCORE), 1000 * (i + 1));
    EXPECT_EQ(q[i]->GetPropertyValue(q[i]->PLAYERPROP_LIVES), 2 - i);
  }

  // Two header values, player count and current player, then a pair for each of level, score and
  // difficulty. The last pair is not lives, since player 1 was saved with 1 life and the value is
  // 2.
  int values[8];
  CGamePlayer* gp[2] = {p[0].get(), p[1].get()};
  ASSERT_TRUE(ReadSavedGameValues(store.get(), 3, values, gp, 2));
  EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{2, 1, 4, 5, 1000, 2000, 2, 2}));
  // Only the players that exist are read.
  ASSERT_TRUE(ReadSavedGameValues(store.get(), 3, values, gp, 1));
  // The count still says 2, as saved, but the second half of each pair is zero although the call
  // before left 5, 2000 and 2 there.
  EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{2, 1, 4, 0, 1000, 0, 2, 0}));
  EXPECT_FALSE(ReadSavedGameValues(store.get(), 8, values, gp, 2));  // an empty slot
}

TEST_F(SceneStore, ASlotNamingMissingPlayersLoadsNothing) {
  std::unique_ptr<BarePlayer> p[2];
  MakePlayers(p);
  p[0]->SetPropertyValue(p[0]->PLAYERPROP_SCORE, 77);
  CPlayer* players[2] = {p[0].get(), p[1].get()};
  // Pairs of player count and current player: more players than exist, a current player past the
  // count, no players, a negative count, a negative current player, and a current player who
  // exists but lies outside the saved count of 1.
  const int cases[][2] = {{3, 0}, {2, 2}, {0, 0}, {-1, 0}, {1, -1}, {1, 1}};
  for (const auto& c : cases) {
    CDataStore* slot = CreateSavedGameStore(store.get(), 1);
    ASSERT_NE(slot, nullptr);
    slot->SetDataInt(u"GBNumPlayers", c[0]);
    slot->SetDataInt(u"GBCurPlayer", c[1]);
    // A score that would replace the 77 if properties were loaded before the header was checked.
    slot->SetDataInt(u"GBP0Prop3", 5);
    slot->Release();
    UINT count = 9;
    int current = 9;
    EXPECT_FALSE(LoadGameFromSlot(store.get(), 1, &count, &current, players, 2)) << c[0] << "," << c[1];
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(current, 9);
    EXPECT_EQ(p[0]->GetPropertyValue(p[0]->PLAYERPROP_SCORE), 77);
  }
}

}  // namespace
