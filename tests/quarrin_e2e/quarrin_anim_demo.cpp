// quarrin_anim_demo: the end-to-end animation scene as a program, for a run on
// a real backend. It writes its resource file into a temporary folder, shows
// the scene in a full-screen window, runs the scripts on the real clock, keeps
// the final picture up for the milliseconds given as its argument (default
// 3000; 0 keeps it up until the window is closed; it says on its standard
// output when the picture is up) and exits with 0 when every script ended and
// the sound was played.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "anim_scene.h"

namespace {

e2e::Scene* g_scene = nullptr;

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && g_scene) g_scene->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD hold = argc > 1 ? (DWORD)std::strtoul(argv[1], nullptr, 10) : 3000;
  char tmpl[] = "/tmp/vtquarrindemoXXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const std::string dir = tmpl, file = dir + "/Anim.kvd";
  std::string error;
  if (!e2e::WriteResourceFile(file, &error)) {
    std::fprintf(stderr, "quarrin_anim_demo: %s\n", error.c_str());
    return 2;
  }

  WNDCLASSW wc = {};
  wc.lpfnWndProc = DemoProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = u"QuarrinAnimDemo";
  if (!RegisterClassW(&wc)) return 2;
  HWND hwnd = CreateWindowExW(0, u"QuarrinAnimDemo", u"quarrin_anim_demo", WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                              nullptr, nullptr);
  if (!hwnd) return 2;
  HDC dc = GetDC(hwnd);

  int result = 1;
  {
    e2e::Scene scene(hwnd);
    g_scene = &scene;
    if (!scene.Open(e2e::HandheldPath(file), dc, &error)) {
      std::fprintf(stderr, "quarrin_anim_demo: %s\n", error.c_str());
      result = 2;
    } else {
      scene.Start();
      const DWORD begin = GetTickCount();
      DWORD ended = 0;
      bool quit = false;
      while (!quit) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) quit = true;
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
        scene.Service();
        const DWORD now = GetTickCount();
        if (!scene.Animating() && !ended) {
          ended = now;
          std::printf("the final picture is up\n");
          std::fflush(stdout);
        }
        if (ended && hold && now - ended >= hold) break;
        if (!ended && now - begin > 60000) break;  // scripts that never end do not run away
        Sleep(ended ? 10 : 1);
      }
      std::printf("scripts %s, sounds played %d\n", ended ? "ended" : "still running", scene.SoundsPlayed());
      result = ended && scene.SoundsPlayed() == 1 ? 0 : 1;
    }
    g_scene = nullptr;
  }
  ReleaseDC(hwnd, dc);
  DestroyWindow(hwnd);
  unlink(file.c_str());
  rmdir(dir.c_str());
  return result;
}
