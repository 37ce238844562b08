/*
 * Turns one game's levels, pictures, sounds and help page into the files the game loads. The
 * driver reads the levels first, then fills two slot files through the game's callbacks, then lays
 * out the level file in memory; writing starts only once all three have been built without a
 * fault. A fault travels up as a message in an error string or in the file object, and ends as one
 * stderr line and exit status 1.
 */
#include <vtcontent/game_generator.h>

#include <kvd_writer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vtcontent {

namespace {

constexpr uint8_t kLevelKey = 4;
constexpr uint32_t kLevelGroupIndex = 2;  // 0x04860002
// One past the group's index; a companion group takes this index and moves the records up by one.
constexpr uint32_t kFirstLevelIndex = 3;

int Fail(const GameGenerator& game, const std::string& what) {
  std::fprintf(stderr, "%s content: %s\n", game.name, what.c_str());
  return 1;
}

}  // namespace

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out << text;
    // Flushing here makes a failed write show up while it can still be reported; the closing brace
    // then closes the stream before the rename.
    if (!out.flush()) {
      *error = "cannot write " + temp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    *error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool ForEachLevelFile(const std::string& contentFolder, const LevelFileTaker& take, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(contentFolder) / "levels";
  std::error_code ec;
  std::vector<fs::path> files;
  // If the folder cannot be opened, the iterator starts at its end, so the loop is skipped and ec
  // is tested below.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::error_code fileError;
    if (e.is_regular_file(fileError) && e.path().extension() == ".txt") files.push_back(e.path());
  }
  if (ec) {
    *error = folder.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified, and this order decides each level's index. Names compare as
  // text, so "10.txt" comes before "2.txt".
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    *error = folder.string() + ": no level (*.txt)";
    return false;
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail state of text, not of in, so it still reaches take, as an empty
    // string.
    text << in.rdbuf();
    if (!in) {
      *error = file.string() + ": cannot be read";
      return false;
    }
    if (!take(file.filename().string(), text.str(), error)) return false;
  }
  return true;
}

int RunGameGenerator(int argc, char** argv, const GameGenerator& game) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <bin folder> <content folder>\n", argv[0]);
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/", in = argv[2], name = game.name;

  std::vector<PackedLevel> levels;
  std::string error;
  if (!game.loadLevels(in, &levels, &error)) return Fail(game, error + " (nothing written)");

  SlotFile pictures(kGameKey, 16);
  SlotFile sounds(kGameSoundKey, 0);
  // Runs before the framework's records are added, because these ids become the members of the
  // sound group.
  const std::vector<uint32_t> effects = game.buildSounds(sounds);
  if (!game.buildPictures(pictures) || !AddFrameworkGameRecords(pictures, sounds, game.game, effects))
    return Fail(game, pictures.Ok() ? sounds.Error() : pictures.Error());

  // The level file: the group at its index, the records after it, empty
  // records before it.
  kvd::Writer pack(0);
  while (pack.Count() < kLevelGroupIndex) pack.AddBlob({});
  // Ids are computed before their records exist, so the adding order below must match. With 3
  // levels and companions, first is 4: group 0 names indices 4 to 6, group 1 names 7 to 9.
  const uint32_t first = kFirstLevelIndex + (game.companionGroup ? 1 : 0);
  const uint32_t n = uint32_t(levels.size());
  for (uint32_t group = 0; group < (game.companionGroup ? 2u : 1u); ++group) {
    std::vector<uint32_t> members;
    for (uint32_t i = 0; i < n; ++i)
      members.push_back(kvd::MakeId(kLevelKey, kvd::RESTYPE_DATA, first + group * n + i));
    pack.AddGroup(members);
  }
  for (const PackedLevel& level : levels) {
    // Skipping an empty record instead would shift every later one away from its id.
    if (level.record.empty()) return Fail(game, level.name + ": no record could be made (nothing written)");
    pack.AddData(level.record);
  }
  if (game.companionGroup)
    for (const PackedLevel& level : levels) pack.AddData(level.companion);
  if (!pack.Ok()) return Fail(game, pack.Error());

  if (!pictures.WriteFile(out + name + ".kvd", &error) || !sounds.WriteFile(out + (game.soundFile ? std::string(game.soundFile) : name + "FX.kvd"), &error) ||
      !pack.WriteFile(out + (game.levelFile ? std::string(game.levelFile) : name + ".LVL"), &error) || !WriteTextFile(out + name + ".HTM", game.rulesPage(), &error))
    return Fail(game, error);
  return 0;
}

}  // namespace vtcontent
