// Dravolet's level reader: arbitrary bytes as a level record. The reader
// must give the same verdict with and without a level to fill, leave the
// level alone when it refuses, name a cell or row inside the record for the
// rules that have one, and take only what the map can hold: then the writer,
// given what it read, writes the record's bytes back as they were. Nothing
// may crash or read out of bounds.
//
// With DRAVOLET_LEVEL_SEEDS=<dir> the target writes the game's own levels
// (Dravolet.LVL beside the programs) there as seeds and ends.
#include <windows.h>

#include <quarrin/quarrin.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>
#include <vt/ext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "level_format.h"

namespace {

namespace dl = dravolet_level;

// The levels of the game's file, each as a seed.
int WriteSeeds(const char* dir) {
  WCHAR path[MAX_PATH];
  const std::string file = std::string(VT_BIN_DIR) + "/Dravolet.LVL";
  QuarrinInitLibrary();
  CResMgr levels(NULL);
  CResfile sizes;
  if (!VtHandheldPath(file.c_str(), path, MAX_PATH) || !levels.Open(path) || !sizes.OpenFile(path, 0)) {
    std::fprintf(stderr, "fuzz_dravolet_level: %s cannot be read\n", file.c_str());
    return 1;
  }
  constexpr UINT kLevelGroup = 0x04860002;
  UINT id = 0, n = 0;
  for (; levels.GetIndexedResId(&id, kLevelGroup, n); ++n) {
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    if (!rec) return 1;
    const std::string seed = std::string(dir) + "/level" + std::to_string(n + 1);
    if (FILE* f = std::fopen(seed.c_str(), "wb")) {
      std::fwrite(rec, 1, sizes.GetRecSize(id), f);
      std::fclose(f);
    }
    levels.Free(id, NULL);
  }
  std::printf("%u level seeds in %s\n", n, dir);
  return n ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("DRAVOLET_LEVEL_SEEDS")) std::exit(WriteSeeds(dir));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static dl::DRAVOLETLEVEL level;
  std::memset(&level, 0xA5, sizeof level);
  const dl::DRAVOLETLEVEL untouched = level;
  int at = -2;
  const dl::Refusal why = dl::ReadLevel(data, size, &level, &at);
  if (dl::ReadLevel(data, size, nullptr) != why) std::abort();  // one verdict
  if (why != dl::Refusal::kNone) {
    if (std::memcmp(&level, &untouched, sizeof level) != 0) std::abort();  // a refused record filled the level
    const int cols = size >= 4 ? int16_t(data[0] | data[1] << 8) : 0;
    const int rows = size >= 4 ? int16_t(data[2] | data[3] << 8) : 0;
    switch (why) {
      case dl::Refusal::kCodeAbove39:
      case dl::Refusal::kSecondHouse:
        if (at < 0 || at >= cols * rows) std::abort();
        break;
      case dl::Refusal::kLaneDirection:
      case dl::Refusal::kLaneSpeed:
      case dl::Refusal::kLanePhase:
        if (at < 0 || at >= rows) std::abort();
        break;
      default:
        if (at != -1) std::abort();
        break;
    }
    return 0;
  }
  // Taken: what the map can hold, and the same bytes written back.
  if (at != -1 || level.cols < 2 || level.rows < 2 || level.rows > dl::kMaxRows ||
      level.cols * level.rows > dl::kMaxCells)
    std::abort();
  const int cells = level.cols * level.rows;
  int houses[dl::kHouses] = {};
  for (int i = 0; i < cells; i++) {
    if (level.tiles[i] > dl::kMaxCode) std::abort();
    const int h = dl::HouseOf(level.tiles[i]);
    if (h >= 0 && ++houses[h] > 1) std::abort();
  }
  std::vector<uint8_t> tiles(level.tiles, level.tiles + cells);
  std::vector<dl::DRAVOLETROW> rowInfo(level.rowInfo, level.rowInfo + level.rows);
  for (int r = 0; r < level.rows; r++) {
    const dl::DRAVOLETROW& row = level.rowInfo[r];
    if (row.direction < 0 || row.direction > 15 || row.speed < 0 || row.speed > 15 || row.pattern < 0 ||
        row.pattern > 255)
      std::abort();
    if (dl::IsLaneCode(level.tiles[r * level.cols]) && (row.direction > 1 || row.speed > 9 || row.phase < 0))
      std::abort();
  }
  const std::vector<uint8_t> again = dl::WriteLevel(level.cols, level.rows, tiles, rowInfo);
  if (again.size() != dl::RecordSize(level.cols, level.rows) || again.size() > size ||
      std::memcmp(again.data(), data, again.size()) != 0)
    std::abort();
  return 0;
}
