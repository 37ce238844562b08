/*
 * Moves settings and saved games between memory and data stores. Settings travel as one block of
 * bytes: the scene part comes first, then each player's part, all written and read through one
 * advancing cursor. Saved games are single integers under built names, in a substore for each
 * slot. The slot functions open that store, leave the values to SaveGameValues or LoadGameValues,
 * and release it again.
 */
#include <gamekit/store_settings.h>

#include <gamekit/heap.h>
#include <gamekit/player.h>
#include <telbor/data_store.h>

#include <cstdio>
#include <cstring>

namespace {

// Writes the lowest byte first whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
// GetU32 reads the same order.
void PutU32(BYTE* p, UINT v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
UINT GetU32(const BYTE* p) { return UINT(p[0]) | UINT(p[1]) << 8 | UINT(p[2]) << 16 | UINT(p[3]) << 24; }

// A value name from an ASCII format, widened.
void WideName(WCHAR* out, size_t cap, const char* text) {
  size_t i = 0;
  // One place is kept for the closing zero, so cap must be at least 1. The cast to BYTE keeps
  // characters above 127 from turning into negative values.
  for (; text[i] && i + 1 < cap; ++i) out[i] = WCHAR(BYTE(text[i]));
  out[i] = 0;
}

void PropertyValueName(WCHAR* out, size_t cap, int player, int property) {
  char text[32];
  // Player 1 and property 3 give GBP1Prop3. Both numbers count from zero, and saving and loading
  // must build the same names.
  std::snprintf(text, sizeof(text), "GBP%iProp%d", player, property);
  WideName(out, cap, text);
}

constexpr WCHAR kNumPlayers[] = u"GBNumPlayers";
constexpr WCHAR kCurPlayer[] = u"GBCurPlayer";

}  // namespace

// Reads or writes the fixed layout: play count at 0, player count at 4, three zero bytes, then the
// flags at 8, 12 and 16. The cursor moves on by the same amount in both directions, so what
// follows lines up.
void SerializeSceneSettings(SCENESETTINGS* s, BOOL save, BYTE** cursor, UINT maxPlayers) {
  if (!s || !cursor || !*cursor) return;
  BYTE* p = *cursor;
  if (save) {
    PutU32(p, s->playCount);
    p[4] = s->playerCount;
    p[5] = p[6] = p[7] = 0;
    PutU32(p + 8, UINT(s->effectsOff));
    PutU32(p + 12, UINT(s->musicOff));
    PutU32(p + 16, UINT(s->quickStart));
  } else {
    s->playCount = GetU32(p);
    s->playerCount = p[4];
    std::memset(s->padding, 0, sizeof(s->padding));
    s->effectsOff = BOOL(GetU32(p + 8));
    s->musicOff = BOOL(GetU32(p + 12));
    s->quickStart = BOOL(GetU32(p + 16));
    // Stored data may hold any number: 0 becomes 1, and a count above maxPlayers is cut down to
    // it. A maxPlayers of 0 sets no upper limit.
    if (s->playerCount < 2) s->playerCount = 1;
    if (maxPlayers >= 1 && s->playerCount > maxPlayers) s->playerCount = BYTE(maxPlayers > 255 ? 255 : maxPlayers);
  }
  *cursor = p + kSceneSettingsBytes;
}

void StoreSettings(CDataStore* store, BOOL save, UINT size, const std::function<void(BOOL, BYTE**)>& serializeScene,
                   CPlayer* const* players, UINT playerObjects) {
  if (!store || size == 0) return;
  // Room beyond size for the largest parts (8 bytes a player), so that no
  // serializer runs past the buffer whatever size the caller computed; only
  // size bytes are stored or read.
  const UINT room = size + kSceneSettingsBytes + 8 * playerObjects;
  BYTE* buffer = static_cast<BYTE*>(gHeap.Alloc(room, TRUE));
  if (!buffer) return;
  auto serializeAll = [&](BOOL s) {
    BYTE* cursor = buffer;
    if (serializeScene) serializeScene(s, &cursor);
    // Each player starts where the one before stopped, and an empty slot takes no room. Loading
    // therefore needs the same slots filled as saving did.
    for (UINT i = 0; players && i < playerObjects; ++i) {
      if (players[i]) players[i]->SerializeSettings(s, &cursor);
    }
  };
  if (save) {
    serializeAll(TRUE);
    store->SetData(u"Settings", buffer, size);
  } else if (store->GetData(u"Settings", buffer, size, nullptr) > 0) {
    serializeAll(FALSE);
  }
  gHeap.Free(buffer);
}

// Slot 3 is the substore named 3 inside Save. The caller owns the returned store and must release
// it; the one in between is released here.
CDataStore* CreateSavedGameStore(CDataStore* sceneStore, int slot) {
  if (!sceneStore) return nullptr;
  CDataStore* saves = sceneStore->CreateSubStore(u"Save");
  if (!saves) return nullptr;
  char text[16];
  std::snprintf(text, sizeof(text), "%d", slot);
  WCHAR name[16];
  WideName(name, 16, text);
  CDataStore* slotStore = saves->CreateSubStore(name);
  saves->Release();
  return slotStore;
}

// The player count is stored as given, while marks are written only for slots that hold a player.
void SaveGameValues(CDataStore* store, UINT playerCount, int currentPlayer, CPlayer* const* players,
                    UINT playerObjects) {
  if (!store) return;
  store->SetDataInt(kNumPlayers, int(playerCount));
  store->SetDataInt(kCurPlayer, currentPlayer);
  WCHAR name[32];
  for (UINT i = 0; players && i < playerCount && i < playerObjects; ++i) {
    CPlayer* player = players[i];
    if (!player) continue;
    for (UINT j = 0; j < player->GetPropertyCount(); ++j) {
      PropertyValueName(name, 32, int(i), int(j));
      store->SetDataInt(name, player->GetPropertyMark(int(j)));
    }
  }
}

BOOL LoadGameValues(CDataStore* store, UINT* playerCount, int* currentPlayer, CPlayer* const* players,
                    UINT playerObjects) {
  if (!store || !players) return FALSE;
  const int count = store->GetDataInt(kNumPlayers, 0);
  const int current = store->GetDataInt(kCurPlayer, 0);
  // The current player is an index, so with a count of 2 only 0 and 1 pass. A missing count reads
  // as 0 and is refused.
  if (count <= 0 || UINT(count) > playerObjects || current < 0 || current >= count) return FALSE;
  // All slots are checked before the first value is set, so a refused load leaves the players as
  // they were.
  for (int i = 0; i < count; ++i) {
    if (!players[i]) return FALSE;
  }
  WCHAR name[32];
  for (int i = 0; i < count; ++i) {
    CPlayer* player = players[i];
    for (UINT j = 0; j < player->GetPropertyCount(); ++j) {
      PropertyValueName(name, 32, i, int(j));
      player->SetPropertyValue(int(j), store->GetDataInt(name, 0));
    }
  }
  // Notification waits for a second pass, so whoever is told finds the values of all players
  // already loaded.
  for (int i = 0; i < count; ++i) {
    if (players[i]->GetProperties()) players[i]->GetProperties()->Notify(-1);
  }
  if (playerCount) *playerCount = UINT(count);
  if (currentPlayer) *currentPlayer = current;
  return TRUE;
}

// Reads a slot's summary without changing the players. The results are the player count, the
// current player, then pairs for two players: level at 2 and 3, score at 4 and 5, difficulty at 6
// and 7. The player objects only supply the property numbers.
BOOL ReadSavedGameValues(CDataStore* sceneStore, int slot, int values[8], CGamePlayer* const* players,
                         UINT playerObjects) {
  if (!values) return FALSE;
  // Cleared first, so a slot that cannot be opened or a missing player leaves zeros.
  for (int i = 0; i < 8; ++i) values[i] = 0;
  CDataStore* store = CreateSavedGameStore(sceneStore, slot);
  if (!store) return FALSE;
  values[0] = store->GetDataInt(kNumPlayers, 0);
  values[1] = store->GetDataInt(kCurPlayer, 0);
  WCHAR name[32];
  for (UINT i = 0; i < 2 && players && i < playerObjects; ++i) {
    const CGamePlayer* player = players[i];
    if (!player) continue;
    PropertyValueName(name, 32, int(i), player->PLAYERPROP_LEVEL);
    values[2 + i] = store->GetDataInt(name, 0);
    PropertyValueName(name, 32, int(i), player->PLAYERPROP_SCORE);
    values[4 + i] = store->GetDataInt(name, 0);
    PropertyValueName(name, 32, int(i), player->PLAYERPROP_DIFFICULTY);
    values[6 + i] = store->GetDataInt(name, 0);
  }
  store->Release();
  return values[0] != 0;
}

void SaveGameToSlot(CDataStore* sceneStore, int slot, UINT playerCount, int currentPlayer, CPlayer* const* players,
                    UINT playerObjects) {
  CDataStore* store = CreateSavedGameStore(sceneStore, slot);
  if (!store) return;
  // The old contents go before the new are written, so marks that this save does not write cannot
  // linger from an earlier one.
  store->Delete();
  SaveGameValues(store, playerCount, currentPlayer, players, playerObjects);
  store->Release();
}

BOOL LoadGameFromSlot(CDataStore* sceneStore, int slot, UINT* playerCount, int* currentPlayer,
                      CPlayer* const* players, UINT playerObjects) {
  CDataStore* store = CreateSavedGameStore(sceneStore, slot);
  if (!store) return FALSE;
  BOOL ok = LoadGameValues(store, playerCount, currentPlayer, players, playerObjects);
  store->Release();
  return ok;
}
