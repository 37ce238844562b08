// A game's content generator: the pieces each game supplies (its levels,
// pictures, sounds and rules page) and the driver that writes them into the
// game's four files.
#pragma once

#include <vtcontent/shared_content.h>
#include <vtcontent/slot_file.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vtcontent {

// Writes text to path through path + ".tmp" and a rename, so that a failed
// write leaves no half-written file; FALSE with the fault in error.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);

// Hands every levels/*.txt of a game's content folder, in name order, to
// take(file name, text, error); stops at the first file take answers FALSE
// for. FALSE with the fault (a folder that cannot be read, holds no level, a
// file that cannot be read, or take's reason) in error.
using LevelFileTaker = std::function<bool(const std::string& name, const std::string& text, std::string* error)>;
bool ForEachLevelFile(const std::string& contentFolder, const LevelFileTaker& take, std::string* error);

// Every levels/*.txt of the content folder in name order, read by parse
// (file name, text) and checked by check, into out; FALSE with the first
// fault (file and reason) in error.
template <class Level>
bool LoadLevelFiles(const std::string& contentFolder,
                    bool (*parse)(const std::string& name, const std::string& text, Level*, std::string*),
                    bool (*check)(const Level&, std::string*), std::vector<Level>* out, std::string* error) {
  out->clear();
  return ForEachLevelFile(
      contentFolder,
      [=](const std::string& name, const std::string& text, std::string* why) {
        Level level;
        if (!parse(name, text, &level, why) || !check(level, why)) return false;
        out->push_back(std::move(level));
        return true;
      },
      error);
}

// One level as the game's level file stores it.
struct PackedLevel {
  std::string name;             // the file it came from, for the messages
  std::vector<uint8_t> record;  // empty when none could be made
  // A game whose levels have a second record (companionGroup): the level's
  // member of the second group.
  std::vector<uint8_t> companion = {};
};

// The level loader of a game whose reader answers its own levels (each with
// its file's name): load reads and checks them all, record packs one.
template <class Level>
auto PackLevels(bool (*load)(const std::string&, std::vector<Level>*, std::string*),
                std::vector<uint8_t> (*record)(const Level&)) {
  return [load, record](const std::string& contentFolder, std::vector<PackedLevel>* out, std::string* error) {
    std::vector<Level> levels;
    if (!load(contentFolder, &levels, error)) return false;
    for (const Level& level : levels) out->push_back({level.name, record(level)});
    return true;
  };
}

// What a game's generator supplies.
struct GameGenerator {
  const char* name;     // "<name>.kvd", "<name>FX.kvd", "<name>.LVL", "<name>.HTM" (the sound and level files: unless named below)
  FrameworkGame game;
  // Reads and checks every level of the content folder; FALSE with the reason.
  std::function<bool(const std::string& contentFolder, std::vector<PackedLevel>* levels, std::string* error)>
      loadLevels;
  // The game's pictures (key 0, 16 bits); FALSE on a fault kept in the file.
  std::function<bool(SlotFile& pictures)> buildPictures;
  // The game's sound effects (key 1); answers the ids of its sound group.
  std::function<std::vector<uint32_t>(SlotFile& sounds)> buildSounds;
  // The help page.
  std::function<std::string()> rulesPage;
  // Each level has two records: the group at index 2 names the levels'
  // records, the group at index 3 their companions (member i of each
  // belongs to level i).
  bool companionGroup = false;
  // The sound file's and the level file's names; nullptr: "<name>FX.kvd",
  // "<name>.LVL".
  const char* soundFile = nullptr;
  const char* levelFile = nullptr;
};

// The main of a game's generator: "<program> <bin folder> <content folder>"
// writes the game's pictures with the framework's records, its sounds, its
// level file (level key 4: empty records before the group at index 2, the
// group naming the levels from index 3 on) and its help page into the bin
// folder (with companionGroup: both groups at indices 2 and 3, the records
// from index 4 on, then the companions). Every level is read and checked first; a refused level writes
// nothing. Answers the exit status: 0, 1 after a fault (told on stderr as
// "<name> content: ..."), 2 for wrong arguments.
int RunGameGenerator(int argc, char** argv, const GameGenerator& game);

}  // namespace vtcontent
