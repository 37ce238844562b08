// A test title with one recording test scene, driven on the headless backend:
// the fixture starts the title (frame window, first scene) in each test on a
// registry file of the test's own, and ends it again.
#pragma once

#include <gtest/gtest.h>

#include <telbor/accelerators.h>
#include <telbor/audio_handler.h>
#include <telbor/handlers.h>
#include <telbor/message_queue.h>
#include <telbor/messages.h>
#include <telbor/moniker.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <quarrin/quarrin.h>

#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "test_sandbox.h"

namespace machinery {

struct Entry {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Entry& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

inline std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{0x" << std::hex << e.msg << std::dec << ", " << e.wParam << ", " << e.lParam << "}";
}

// Records what reaches it; the hooks let a test act from inside a message.
class TestScene : public CScene {
 public:
  TestScene() : CScene(u"TestScene") {}

  BOOL OnSetupResKeys() override { return TRUE; }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({msg, wParam, lParam});
    if (onMessage) onMessage(msg, wParam, lParam);
    return CScene::OnMessage(msg, wParam, lParam);
  }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    commands.push_back({WM_COMMAND, id, lParam});
    return 0;
  }
  BOOL OnIdle(UINT count, UINT time) override {
    idles.push_back({count, time});
    return idleAnswer;
  }

  // Queue messages other than the cancelled ones, in arrival order.
  std::vector<Entry> Delivered(UINT msg) const {
    std::vector<Entry> out;
    for (const Entry& e : messages)
      if (e.msg == msg) out.push_back(e);
    return out;
  }

  std::vector<Entry> messages;
  std::vector<Entry> commands;
  std::vector<std::pair<UINT, UINT>> idles;
  BOOL idleAnswer = FALSE;
  std::function<void(UINT, WPARAM, LPARAM)> onMessage;
};

inline CScene* CreateTestScene(LPARAM) { return new TestScene; }

// A listener that records the broadcasts it hears.
class Recorder : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) override {
    heard.push_back({(UINT)msg, wParam, lParam});
  }
  std::vector<Entry> Heard(UINT msg) const {
    std::vector<Entry> out;
    for (const Entry& e : heard)
      if (e.msg == msg) out.push_back(e);
    return out;
  }
  std::vector<Entry> heard;
};

// Records the errors it is asked to report; the real box answers them (from
// the answers the test queued on the headless backend).
class TestTitle : public CTitle {
 public:
  TestTitle() : CTitle(u"MachineryTest", CreateTestScene, 0) {}
  int OnError(UINT id, UINT n, LPARAM text, BOOL retry) override {
    errors.push_back(id);
    if (onError) onError(id);
    return CTitle::OnError(id, n, text, retry);
  }
  std::vector<UINT> errors;
  std::function<void(UINT)> onError;  // runs before the box
};

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-machinery"));
    dir = sandbox.dir;
    title = new TestTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<TestScene*>(pScene);
    Pump();
    scene->messages.clear();
  }

  void TearDown() override {
    if (title) {
      title->ExitTitle();
      Pump();
      // A title that ended already (an error box cancelled) asks no more: its
      // window is destroyed directly, which closes the scene.
      if (title->GetWindow()) DestroyWindow(title->GetWindow());
      Pump();
      EXPECT_EQ(pScene, nullptr);
      delete title;
      title = NULL;
    }
    sandbox.Close();
  }

  // Dispatches the window messages waiting now; answers how many of them
  // were WM_NULL (the loop's wake-ups).
  int Pump() {
    int wakes = 0;
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      if (msg.message == WM_NULL) wakes++;
      seen.push_back(msg.message);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return wakes;
  }

  // One turn of the title's loop: the waiting messages, then the scene's service.
  UINT Service() {
    Pump();
    return pScene ? pScene->Service() : 0;
  }

  HWND Window() const { return title->GetWindow(); }

  // The keys held, as the platform tracks them from the messages retrieved.
  void HoldKeys(std::initializer_list<UINT> keys, bool down) {
    for (UINT vk : keys) {
      if (down)
        vt::headless::KeyDown(vk);
      else
        vt::headless::KeyUp(vk);
    }
    Pump();
  }

  vttest::Sandbox sandbox;
  std::string dir;
  std::vector<UINT> seen;  // every message Pump took, in order
  TestTitle* title = NULL;
  TestScene* scene = NULL;
};

}  // namespace machinery
