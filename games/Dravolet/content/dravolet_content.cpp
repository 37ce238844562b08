// Dravolet_content_generator <bin folder> <content folder>: writes the game's
// files into the bin folder: "Dravolet.kvd" (pictures, 16 bits),
// "DravoletFX.kvd" (sounds), "Dravolet.LVL" (the levels of
// <content folder>/levels, group 0x04860002) and "Dravolet.HTM" (the rules).
// Every level is read and checked first: a level that is refused writes
// nothing and the generator exits with 1.
#include "dravolet_art.h"
#include "dravolet_levels.h"
#include "dravolet_rules.h"

#include <vtcontent/shared_content.h>

#include <kvd_writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kLevelKey = 4;
constexpr uint32_t kLevelGroupIndex = 2;  // 0x04860002
constexpr uint32_t kFirstLevelIndex = 3;

int Fail(const std::string& what) {
  std::fprintf(stderr, "Dravolet content: %s\n", what.c_str());
  return 1;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out << text;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <bin folder> <content folder>\n", argv[0]);
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/", in = argv[2];

  std::vector<dravolet_content::Level> levels;
  std::string error;
  if (!dravolet_content::LoadLevels(in, &levels, &error)) return Fail(error + " (nothing written)");

  vtcontent::SlotFile pictures(vtcontent::kGameKey, 16);
  vtcontent::SlotFile sounds(vtcontent::kGameSoundKey, 0);
  const std::vector<uint32_t> effects = dravolet_content::BuildSounds(sounds);
  if (!dravolet_content::BuildPictures(pictures) ||
      !vtcontent::AddFrameworkGameRecords(pictures, sounds, vtcontent::FrameworkGame::kDravolet, effects))
    return Fail(pictures.Ok() ? sounds.Error() : pictures.Error());

  // The level file: the group at its index, the records after it, empty
  // records before it.
  kvd::Writer pack(0);
  while (pack.Count() < kLevelGroupIndex) pack.AddBlob({});
  std::vector<uint32_t> members;
  for (size_t i = 0; i < levels.size(); ++i)
    members.push_back(kvd::MakeId(kLevelKey, kvd::RESTYPE_DATA, kFirstLevelIndex + uint32_t(i)));
  pack.AddGroup(members);
  for (const dravolet_content::Level& level : levels) pack.AddData(dravolet_content::LevelRecord(level));
  if (!pack.Ok()) return Fail(pack.Error());

  if (!pictures.WriteFile(out + "Dravolet.kvd", &error) || !sounds.WriteFile(out + "DravoletFX.kvd", &error) ||
      !pack.WriteFile(out + "Dravolet.LVL", &error) ||
      !WriteText(out + "Dravolet.HTM", dravolet_content::RulesPage(), &error))
    return Fail(error);
  return 0;
}
