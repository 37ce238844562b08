// Every shipped level in play on the real scene: loaded by the controller
// as a turn loads it, its mask cell for cell the one the pack holds (the
// last level's digging gone), and a shot of it a few seconds in beside a
// picture of its mask (olsmere_levelNN.png and olsmere_levelNN_mask.png,
// into VT_SHOTS_DIR or the test's folder).
#include <quarrin/res_file.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content_files.h"
#include "level_format.h"
#include "scene_fixture.h"

namespace olsmere_scene_test {
namespace {

namespace ol = olsmere_level;

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("VT_SHOTS_DIR");
  return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

class ShippedLevelShots : public OlsmereSceneTest {};

TEST_F(ShippedLevelShots, EachLevelInPlayBesideItsMask) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const int count = int(pScene->GetNumGroupResources(kLevelGroup));
  ASSERT_EQ(count, 12);
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // Dug into before the level: nothing of it may stay.
    Level()->SetMaskBit(100, 149, FALSE);
    Level()->SetMaskBit(100, 0, TRUE);
    Restart(n);
    ASSERT_TRUE(Controller()->IsLevelLoaded());
    const UINT maskId = pScene->GetIndexedResourceID(kMaskGroup, WORD(n - 1));
    const uint8_t* bits = static_cast<const uint8_t*>(pScene->LoadResourcePtr(maskId));
    ASSERT_NE(bits, nullptr);
    const std::vector<uint8_t> record(bits, bits + pScene->GetResourceSize(maskId));
    pScene->FreeResource(maskId);
    int differ = 0;
    std::vector<uint32_t> rgb(size_t(ol::kMaskWidth) * 2 * size_t(ol::kMaskHeight) * 2);
    for (int my = 0; my < ol::kMaskHeight; ++my)
      for (int mx = 0; mx < ol::kMaskWidth; ++mx) {
        const bool solid = !Level()->IsFree(mx, my);
        differ += solid != ol::MaskBit(record, mx, my);
        for (int k = 0; k < 4; ++k)
          rgb[size_t(2 * my + k / 2) * size_t(2 * ol::kMaskWidth) + size_t(2 * mx + k % 2)] =
              solid ? 0xF0F0F0 : 0x101010;
      }
    EXPECT_EQ(differ, 0) << "the mask as shipped";
    Run(4000);
    char name[32];
    std::snprintf(name, sizeof name, "olsmere_level%02d", n);
    EXPECT_TRUE(vt::headless::SaveShot(ShotPath(std::string(name) + ".png").c_str()));
    EXPECT_TRUE(vttest::WritePng(ShotPath(std::string(name) + "_mask.png"), 2 * ol::kMaskWidth, 2 * ol::kMaskHeight,
                                 rgb));
  }
}

}  // namespace
}  // namespace olsmere_scene_test
