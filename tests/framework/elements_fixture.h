// A test title for the sprite, timer and input-control tests: one scene that
// records its commands and inputs, with key 0 bound to a resource file made by
// the writer, driven on the headless backend with the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/messages.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <quarrin/quarrin.h>

#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kvd_writer.h"
#include "test_sandbox.h"

namespace elements_c {

struct Input {
  UINT command;
  int x;
  int y;
  void* param;
  bool operator==(const Input& o) const { return command == o.command && x == o.x && y == o.y && param == o.param; }
};

inline std::ostream& operator<<(std::ostream& os, const Input& i) {
  return os << "{0x" << std::hex << i.command << std::dec << ", " << i.x << ", " << i.y << "}";
}

struct Command {
  UINT id;
  LPARAM lParam;
  UINT clock;  // the scene clock when it arrived
  bool operator==(const Command& o) const { return id == o.id && lParam == o.lParam; }
};

class ElementScene : public CScene {
 public:
  ElementScene() : CScene(u"ElementScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    commands.push_back({id, lParam, GetTimeHandler() ? GetTimeHandler()->GetClock() : 0});
    return 0;
  }
  void OnInput(UINT command, int x, int y, void* param) override {
    inputs.push_back({command, x, y, param});
    CScene::OnInput(command, x, y, param);
  }
  std::vector<Command> commands;
  std::vector<Input> inputs;
};

inline CScene* CreateElementScene(LPARAM) { return new ElementScene; }

class ElementTitle : public CTitle {
 public:
  ElementTitle() : CTitle(u"ElementTest", CreateElementScene, 0) {}
};

// The records of the test resource file (key 0, 16 bits per pixel).
struct Art {
  static constexpr WORD kRed = 0xFC00;    // opaque X1R5G5B5 (bit 15: drawn without blending)
  static constexpr WORD kGreen = 0x83E0;
  static constexpr WORD kBlue = 0x801F;
  static constexpr WORD kWhite = 0xFFFF;
  static constexpr WORD kYellow = 0xFFE0;
  UINT single = 0;      // an 8 x 8 red bitmap
  UINT group = 0;       // a group of four 10 x 10 bitmaps: green, blue, white, yellow
  UINT members[4] = {};
  UINT holey = 0;       // 12 x 12, red with a transparent 4 x 4 hole at its centre
  UINT missing = 0;     // a bitmap id beyond the directory
};

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-elements"));
    dir = sandbox.dir;
    title = new ElementTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<ElementScene*>(pScene);
    WriteArt();
    Pump();
    vt::headless::ClearTrace();
  }

  void TearDown() override {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
      title = NULL;
    }
    sandbox.Close();
  }

  static kvd::Dib Square(int w, int h, WORD colour, int holeSize = 0) {
    std::vector<uint32_t> px(size_t(w) * h, colour);
    for (int y = (h - holeSize) / 2; y < (h + holeSize) / 2; y++)
      for (int x = (w - holeSize) / 2; x < (w + holeSize) / 2; x++) px[size_t(y) * w + x] = 0;
    kvd::Dib d;
    std::string error;
    EXPECT_TRUE(kvd::MakeDib(w, h, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
    return d;
  }

  void WriteArt() {
    kvd::Writer w(16);
    art.single = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(8, 8, Art::kRed)));
    // The group's members follow it directly.
    const UINT groupIndex = w.Count();
    std::vector<uint32_t> ids;
    for (UINT i = 0; i < 4; i++) ids.push_back(MakeResId(0, RESTYPE_DIB, groupIndex + 1 + i));
    art.group = MakeResId(0, RESTYPE_GROUP, w.AddGroup(ids));
    const WORD colours[4] = {Art::kGreen, Art::kBlue, Art::kWhite, Art::kYellow};
    for (UINT i = 0; i < 4; i++) art.members[i] = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(10, 10, colours[i])));
    art.holey = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(12, 12, Art::kRed, 4)));
    art.missing = MakeResId(0, RESTYPE_DIB, 99);
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/art.kvd", &error)) << error;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(VtHandheldPath((dir + "/art.kvd").c_str(), path, MAX_PATH));
    CScene::ResetResourceBitDepth();
    ASSERT_TRUE(scene->SetResKey(0, path, NULL));
  }

  int Pump() {
    int n = 0;
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      n++;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return n;
  }

  // The scene's service at the present time. (Pumping an empty window queue
  // moves the virtual clock on by a millisecond, so timing tests do not pump.)
  UINT Service() { return pScene ? pScene->Service() : 0; }

  // Moves the virtual clock on in steps, serving the scene after each.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step < ms - t ? step : ms - t);
      Service();
    }
  }

  CElement* Root() const { return scene->GetRoot(); }

  // The 16-bit surface pixel of the scene's view at scene point (x, y).
  WORD Surface(int x, int y) const {
    const tagRECT& v = *scene->GetViewRect();
    const BYTE* row = scene->GetRow(scene->GetHeight() - 1 - (UINT)(y - v.top));
    const BYTE* p = row + (size_t)(x - v.left) * 2;
    return (WORD)(p[0] | (p[1] << 8));
  }

  // How many "present" lines the trace holds since the last call.
  int Presents() {
    Pump();
    int n = 0;
    for (const std::string& line : vt::headless::Trace())
      if (line.rfind("present", 0) == 0) n++;
    vt::headless::ClearTrace();
    return n;
  }

  vttest::Sandbox sandbox;
  std::string dir;
  ElementTitle* title = NULL;
  ElementScene* scene = NULL;
  Art art;
};

}  // namespace elements_c
