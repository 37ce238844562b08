// The framework's pictures and sounds: the two shared files every game binds
// ("Zumbrell.kvd" under key 10, "ZumbrellFX.kvd" under key 11), and the
// records the framework expects in each game's own two files (key 0, key 1).
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vtcontent {

constexpr uint8_t kSharedKey = 10;
constexpr uint8_t kSharedSoundKey = 11;
constexpr uint8_t kGameKey = 0;
constexpr uint8_t kGameSoundKey = 1;
constexpr const char* kSharedFile = "Zumbrell.kvd";
constexpr const char* kSharedSoundFile = "ZumbrellFX.kvd";

// One record the framework loads: its id (which names its type) and what it is for.
struct ContentId {
  uint32_t id;
  const char* what;
};

// Every record the framework loads from the shared files.
const std::vector<ContentId>& SharedPictureIds();
const std::vector<ContentId>& SharedSoundIds();

// Records of the shared files that the games' own pieces load (the
// framework loads none of them): a head-up display's gauge, four sounds and
// a list of three of them.
const std::vector<ContentId>& SharedGamePictureIds();
const std::vector<ContentId>& SharedGameSoundIds();

// The dialog images, each drawn within the 240 x 320 screen around its centre.
const std::vector<uint32_t>& SharedDialogIds();

// Fills the two shared files (16 bits, depth 0).
bool BuildSharedPictures(SlotFile& file);
bool BuildSharedSounds(SlotFile& file);
// Both shared files written into folder; FALSE with the fault in error.
bool WriteSharedFiles(const std::string& folder, std::string* error);

// The five games of the pack, in pack order.
enum class FrameworkGame { kNubrane, kDravolet, kMerrivane, kOlsmere, kGantrell };

// Ids of the framework's records in a game's own files.
constexpr uint32_t kGamePalette0 = 0x00840000;
constexpr uint32_t kGamePalette1 = 0x00840001;
constexpr uint32_t kGameIntroSet = 0x008B0002;
constexpr uint32_t kGameTitlePicture = 0x00820003;
constexpr uint32_t kGameMusic = 0x01850000;
// The preload group: 0x00860004, Gantrell's 0x00860097.
uint32_t GamePreloadId(FrameworkGame game);
// The sound group, loaded while sound effects are on.
uint32_t GameSoundGroupId(FrameworkGame game);
const char* GameTitle(FrameworkGame game);
// The game's caption picture in the shared file.
uint32_t GameCaptionId(FrameworkGame game);

// Adds the framework's records to a game's main file (key 0, 16 bits) and its
// sound-effects file (key 1): the two palettes, the title picture with its
// intro set, the preload group, the music and the sound group, whose members
// (the game's effects, in its sound file) the game names. The game's
// generator calls it before or after adding its own records; a taken index
// makes it answer FALSE (the files then carry the fault).
bool AddFrameworkGameRecords(SlotFile& main, SlotFile& sounds, FrameworkGame game,
                             const std::vector<uint32_t>& soundGroupMembers = {});

}  // namespace vtcontent
