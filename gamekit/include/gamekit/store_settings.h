// The settings blob ("Settings") and the saved games ("Save\<slot>") of a
// game scene, in the scene's registry store.
//
// "Settings" is SCENESETTINGS (20 bytes) followed by each player's part (4
// bytes of input method, 4 more of difficulty for the players with one):
// little-endian, read and written field by field. The scene calls
// StoreSettings with its own part and its max-players players.
//
// A saved game is a sub-key "Save\<slot>" of the scene's store with the
// integers "GBNumPlayers", "GBCurPlayer" and "GBP<i>Prop<j>" (player i's
// property j, its mark).
#pragma once

#include <windows.h>

#include <functional>

class CDataStore;
class CGamePlayer;
class CPlayer;

struct SCENESETTINGS {
  UINT playCount;     // raised each time the scene is made, stored at the next save
  BYTE playerCount;   // of the last game; a stored 0 loads as 1
  BYTE padding[3];    // written as zero
  BOOL effectsOff;
  BOOL musicOff;
  BOOL quickStart;    // skip every cut-scene
};
constexpr UINT kSceneSettingsBytes = 20;

// Copies the 20 bytes of SCENESETTINGS to or from *cursor and moves the
// cursor on by 20. After loading, a player count below 2 becomes 1 and one
// above maxPlayers becomes maxPlayers.
void SerializeSceneSettings(SCENESETTINGS* settings, BOOL save, BYTE** cursor, UINT maxPlayers);

// Writes (save) or reads the scene's "Settings" value of size bytes: the
// scene's part through serializeScene, then each player's SerializeSettings
// in index order (a NULL player is skipped, its bytes left zero). Nothing
// without a store or a buffer; on load nothing changes when no bytes were read.
void StoreSettings(CDataStore* store, BOOL save, UINT size, const std::function<void(BOOL, BYTE**)>& serializeScene,
                   CPlayer* const* players, UINT playerObjects);

// The store of a saved-game slot ("Save\<slot>" below the scene's store),
// owned by the caller (Release); NULL without a scene store or memory.
CDataStore* CreateSavedGameStore(CDataStore* sceneStore, int slot);

// Save: "GBNumPlayers", "GBCurPlayer" and the marks of every property of the
// first playerCount players. Nothing without a store.
void SaveGameValues(CDataStore* store, UINT playerCount, int currentPlayer, CPlayer* const* players,
                    UINT playerObjects);

// Load: reads the count and the current index; FALSE, changing nothing, when
// the count is 0 or above playerObjects, or the current index is not below
// the count, or a player is missing. Otherwise sets every property of those
// players to its stored value, notifies each of their property arrays and
// answers TRUE with the count and index.
BOOL LoadGameValues(CDataStore* store, UINT* playerCount, int* currentPlayer, CPlayer* const* players,
                    UINT playerObjects);

// The summary of a saved game, without loading it: values zeroed; [0] count,
// [1] current index, and for players 0 and 1, when they exist: [2 + i] level,
// [4 + i] score, [6 + i] difficulty (by that player's property indices).
// TRUE when [0] is non-zero; FALSE when a store cannot be made.
BOOL ReadSavedGameValues(CDataStore* sceneStore, int slot, int values[8], CGamePlayer* const* players,
                         UINT playerObjects);

// SaveGame's work: the slot's key is deleted with everything in it, then the
// values are written anew. Nothing without a scene store.
void SaveGameToSlot(CDataStore* sceneStore, int slot, UINT playerCount, int currentPlayer, CPlayer* const* players,
                    UINT playerObjects);
// LoadGameValues on the slot's store; FALSE when it cannot be made.
BOOL LoadGameFromSlot(CDataStore* sceneStore, int slot, UINT* playerCount, int* currentPlayer,
                      CPlayer* const* players, UINT playerObjects);
