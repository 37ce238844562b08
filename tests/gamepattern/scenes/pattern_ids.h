// The ids of GamePattern's records, stated once for the game and its content
// generator. The palette, the music and the sound group are the framework's
// records of the game's two files (the skeleton, not one of the pack, has
// the first game's: <vtcontent/shared_content.h>).
#pragma once

#include <cstdint>

namespace pattern_ids {

constexpr uint32_t kPalette = 0x00840000;
constexpr uint32_t kPieceImage = 0x00820005;   // key 0, a picture, index 5 (4 is the preload group)
constexpr uint32_t kSoundWon = 0x01850001;     // key 1, a sound, index 1
constexpr uint32_t kSoundGroup = 0x0186000A;
constexpr uint32_t kLevelGroup = 0x04860002;   // key 4: the level records

// The index of a record in its file.
constexpr uint32_t IndexOf(uint32_t id) { return id & 0xFFFF; }

}  // namespace pattern_ids
