// The pictures of "Merrivane.kvd", drawn in code, and the sounds of
// "MerrivaneFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace merrivane_content {

// The tile size (every member of the tile group 0x008B0010).
constexpr int kTile = 20;
constexpr int kTileMembers = 19;
constexpr int kRunnerImages = 50;
constexpr int kEnemyImages = 41;

// Every picture and set of the game's main file (key 0, 16 bits), besides
// the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects 0x01850001 to 0x01850011 (key 1); answers their
// ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace merrivane_content
