// A test title for the button, dialog and window-element tests: one scene
// that records its commands, with key 0 bound to a resource file made by the
// writer (button image groups of 1, 2, 3 and 8 images, a plain bitmap and a
// dialog picture), driven on the headless backend with the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/dialog.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>
#include <telbor/window_element.h>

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

namespace widgets_d {

struct Command {
  UINT id;
  LPARAM lParam;
  bool operator==(const Command& o) const { return id == o.id && lParam == o.lParam; }
};

inline std::ostream& operator<<(std::ostream& os, const Command& c) { return os << "{" << c.id << ", " << c.lParam << "}"; }

class WidgetScene : public CScene {
 public:
  WidgetScene() : CScene(u"WidgetScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    commands.push_back({id, lParam});
    return 0;
  }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == LWM_ENDDIALOG) {
      ++endDialogMessages;
      CEDialog::EndDialogMessage(wParam, lParam);
      return 1;
    }
    return CScene::OnMessage(msg, wParam, lParam);
  }
  // What the scene's input controls report, in order.
  void OnInput(UINT command, int x, int y, void* param) override {
    inputs.push_back(command);
    CScene::OnInput(command, x, y, param);
  }
  // The view writes straight into the frame buffer.
  BOOL IsExclusive() const { return rec && rec->exclusive; }
  std::vector<Command> commands;
  std::vector<UINT> inputs;
  int endDialogMessages = 0;
};

inline CScene* CreateWidgetScene(LPARAM) { return new WidgetScene; }

class WidgetTitle : public CTitle {
 public:
  WidgetTitle() : CTitle(u"WidgetTest", CreateWidgetScene, 0) {}
};

// The test resource file's records (key 0, 16 bits per pixel). Every image is
// a 10 x 10 square of its own colour.
struct Art {
  UINT plain = 0;                 // a single bitmap
  UINT groups[4] = {};            // groups of 1, 2, 3 and 8 images
  std::vector<UINT> members[4];   // their members
  UINT empty = 0;                 // a group without members
  UINT dialog = 0;                // a 60 x 40 dialog picture
  UINT sound = 0;                 // a sound of four seconds
  static constexpr UINT kSizes[4] = {1, 2, 3, 8};
  // The colour (0xRRGGBB as the screen shows it) of member i of group g.
  static DWORD Colour(UINT g, UINT i) { return Rgb(Pixel(g, i)); }
  static WORD Pixel(UINT g, UINT i) {
    const UINT k = g * 8 + i + 1;
    return static_cast<WORD>(0x8000 | (((k * 7) & 31) << 10) | (((k * 13 + 5) & 31) << 5) | ((k * 3 + 9) & 31));
  }
  static DWORD Rgb(WORD v) {
    DWORD r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
  }
};

// Colours match when each channel is within what the screen's own depth
// conversion may change.
inline bool Near(DWORD a, DWORD b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-widgets"));
    dir = sandbox.dir;
    title = new WidgetTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<WidgetScene*>(pScene);
    WriteArt();
    Pump();
    vt::headless::ClearTrace();
  }

  void TearDown() override {
    if (title) {
      title->ExitTitle();
      Pump();
      if (title->GetWindow()) DestroyWindow(title->GetWindow());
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

  void WriteArt() {
    kvd::Writer w(16);
    art.plain = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(10, 10, 0xFFE0)));
    for (UINT g = 0; g < 4; g++) {
      const UINT groupIndex = w.Count();
      std::vector<uint32_t> ids;
      for (UINT i = 0; i < Art::kSizes[g]; i++) ids.push_back(MakeResId(0, RESTYPE_DIB, groupIndex + 1 + i));
      art.groups[g] = MakeResId(0, RESTYPE_GROUP, w.AddGroup(ids));
      for (UINT i = 0; i < Art::kSizes[g]; i++)
        art.members[g].push_back(MakeResId(0, RESTYPE_DIB, w.AddDib(Square(10, 10, Art::Pixel(g, i)))));
    }
    art.empty = MakeResId(0, RESTYPE_GROUP, w.AddGroup({}));
    art.dialog = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(60, 40, 0x801F)));
    kvd::Bytes samples(44100);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = uint8_t(128 + (i % 32) - 16);
    art.sound = MakeResId(0, RESTYPE_SOUND, w.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/widgets.kvd", &error)) << error;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(VtHandheldPath((dir + "/widgets.kvd").c_str(), path, MAX_PATH));
    CScene::ResetResourceBitDepth();
    ASSERT_TRUE(scene->SetResKey(0, path, NULL));
  }

  void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // The title's loop until nothing is pending (bounded).
  void Run() {
    for (int i = 0; i < 100; i++) {
      Pump();
      if (!pScene || !pScene->Service()) break;
    }
    Pump();
  }

  // A scene point on the screen (the frame window fills it).
  static POINT ScreenPoint(int x, int y) {
    return POINT{x + static_cast<int>(GetSystemMetrics(SM_CXSCREEN)) / 2,
                 y + static_cast<int>(GetSystemMetrics(SM_CYSCREEN)) / 2};
  }

  void Tap(int sceneX, int sceneY) {
    POINT p = ScreenPoint(sceneX, sceneY);
    vt::headless::Tap(p.x, p.y);
    Run();
  }

  // The screen colour at a scene point, after the scene has been shown.
  DWORD ScenePixel(int x, int y) {
    Run();
    POINT p = ScreenPoint(x, y);
    return vt::headless::Pixel(p.x, p.y);
  }

  bool TraceHas(const std::string& line) const {
    for (const std::string& l : vt::headless::Trace())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  int TraceCount(const std::string& line) const {
    int n = 0;
    for (const std::string& l : vt::headless::Trace())
      if (l.find(line) != std::string::npos) n++;
    return n;
  }

  CElement* Root() const { return scene->GetRoot(); }

  vttest::Sandbox sandbox;
  std::string dir;
  WidgetTitle* title = NULL;
  WidgetScene* scene = NULL;
  Art art;
};

}  // namespace widgets_d
