// A small test scene for the sequences, the director and the number
// displays: a title with one scene, key 0 bound to sprite sets made by the
// writer, key 1 to a sound made by the writer and key 10 to the shared
// Zumbrell.kvd with its digits, driven on the headless backend with the
// virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/action.h>
#include <gamekit/director.h>
#include <gamekit/sequence.h>

#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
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

namespace flow_e {

class FlowScene : public CScene {
 public:
  FlowScene() : CScene(u"FlowScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
};

inline CScene* CreateFlowScene(LPARAM) { return new FlowScene; }

class FlowTitle : public CTitle {
 public:
  FlowTitle() : CTitle(u"FlowTest", CreateFlowScene, 0) {}
};

// The records of the test files.
struct Art {
  UINT setA = 0;  // a group of four 10 x 10 bitmaps
  UINT setB = 0;  // a group of two 12 x 12 bitmaps
  UINT missing = 0;
  UINT sound = 0;  // a short PCM sound under key 1
  UINT digits = 0;  // the shared digit set: 0-9, clock, fraction and thousands marks
};

// The events of a test, in order.
using Log = std::vector<std::string>;

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-flow"));
    dir = sandbox.dir;
    title = new FlowTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<FlowScene*>(pScene);
    WriteArt();
    Pump();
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

  static kvd::Dib Square(int w, int h, WORD colour) {
    std::vector<uint32_t> px(size_t(w) * h, colour);
    kvd::Dib d;
    std::string error;
    EXPECT_TRUE(kvd::MakeDib(w, h, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
    return d;
  }

  static UINT Group(kvd::Writer& w, int n, int size, WORD colour) {
    const UINT groupIndex = w.Count();
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; i++) ids.push_back(MakeResId(0, RESTYPE_DIB, groupIndex + 1 + UINT(i)));
    const UINT id = MakeResId(0, RESTYPE_GROUP, w.AddGroup(ids));
    for (int i = 0; i < n; i++) w.AddDib(Square(size, size, WORD(colour + i)));
    return id;
  }

  static std::u16string Handheld(const std::string& host) {
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(VtHandheldPath(host.c_str(), path, MAX_PATH)) << host;
    return path;
  }

  void WriteArt() {
    kvd::Writer w(16);
    art.setA = Group(w, 4, 10, 0x8000);
    art.setB = Group(w, 2, 12, 0x8400);
    art.missing = MakeResId(0, RESTYPE_GROUP, 99);
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/art.kvd", &error)) << error;
    kvd::Writer fx(16);
    kvd::Bytes samples(4000);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = uint8_t(i * 7);
    art.sound = MakeResId(1, RESTYPE_SOUND, fx.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    ASSERT_TRUE(fx.WriteFile(dir + "/fx.kvd", &error)) << error;
    CScene::ResetResourceBitDepth();
    ASSERT_TRUE(scene->SetResKey(0, Handheld(dir + "/art.kvd").c_str(), NULL));
    ASSERT_TRUE(scene->SetResKey(1, Handheld(dir + "/fx.kvd").c_str(), NULL));
    ASSERT_TRUE(scene->SetResKey(10, Handheld(std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), NULL));
    art.digits = MakeResId(10, RESTYPE_GROUPEX, 0x5C);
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

  UINT Service() {
    Pump();
    return pScene ? pScene->Service() : 0;
  }

  // Moves the virtual clock on in steps, serving the scene after each.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step < ms - t ? step : ms - t);
      Service();
    }
  }

  CElement* Root() const { return scene->GetRoot(); }

  vttest::Sandbox sandbox;
  std::string dir;
  FlowTitle* title = NULL;
  FlowScene* scene = NULL;
  Art art;
};

}  // namespace flow_e
