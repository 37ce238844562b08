// GamePattern: the smallest program in the shape of a game (not one of the
// pack). It exports CreateScene and finds it in itself, as the title's moniker
// does; the "scene" it makes is the level that its content generator wrote
// beside the program, checked against the resource file written with it. It
// says what it found in a message box, draws the level (walls yellow, floor
// navy, 20 pixels a cell) and closes on Escape. It ends with status 1 when
// the export or a content file is missing.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct PatternLevel {
  int width = 0;
  int height = 0;
  std::vector<BYTE> cells;  // row by row, 1 for a wall
};

namespace {

constexpr int kCell = 20;
PatternLevel g_level;
const PatternLevel* g_shown = nullptr;

// A file beside the program, in the handheld's path form.
std::u16string BesideProgram(const char16_t* file) {
  WCHAR self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string path(self, n < MAX_PATH ? n : 0);
  return path.substr(0, path.find_last_of(u'\\') + 1) + file;
}

bool ReadBesideProgram(const char16_t* file, std::vector<BYTE>* bytes) {
  HANDLE h = CreateFileW(BesideProgram(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(h, nullptr), read = 0;
  bool ok = size != INVALID_FILE_SIZE;
  if (ok) {
    bytes->resize(size);
    ok = ReadFile(h, bytes->data(), size, &read, nullptr) && read == size;
  }
  CloseHandle(h);
  return ok;
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && g_shown) {
        HBRUSH wall = CreateSolidBrush(RGB(255, 255, 0)), floor = CreateSolidBrush(RGB(0, 0, 128));
        for (int y = 0; y < g_shown->height; ++y) {
          for (int x = 0; x < g_shown->width; ++x) {
            RECT cell = {x * kCell, y * kCell, (x + 1) * kCell, (y + 1) * kCell};
            FillRect(dc, &cell, g_shown->cells[size_t(y) * g_shown->width + x] ? wall : floor);
          }
        }
        DeleteObject(wall);
        DeleteObject(floor);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

extern "C" PatternLevel* CreateScene(LPARAM) {
  std::vector<BYTE> kvd, lvl;
  if (!ReadBesideProgram(u"GamePattern.kvd", &kvd) || kvd.size() < 4 || std::memcmp(kvd.data(), "QUEN", 4) != 0)
    return nullptr;
  if (!ReadBesideProgram(u"GamePattern.LVL", &lvl) || lvl.size() < 2 || lvl.size() != 2u + size_t(lvl[0]) * lvl[1])
    return nullptr;
  g_level.width = lvl[0];
  g_level.height = lvl[1];
  g_level.cells.assign(lvl.begin() + 2, lvl.end());
  return &g_level;
}

int main() {
  using CreateSceneProc = PatternLevel* (*)(LPARAM);
  auto create = reinterpret_cast<CreateSceneProc>(GetProcAddressW(GetModuleHandleW(nullptr), u"CreateScene"));
  if (!create) {
    std::fprintf(stderr, "GamePattern: the program does not export CreateScene\n");
    return 1;
  }
  g_shown = create(0);
  if (!g_shown) {
    std::fprintf(stderr, "GamePattern: GamePattern.kvd or GamePattern.LVL is missing or damaged\n");
    return 1;
  }
  int walls = 0;
  for (BYTE c : g_shown->cells) walls += c;
  WCHAR text[64];
  wsprintfW(text, u"level %d x %d, %d walls", g_shown->width, g_shown->height, walls);
  MessageBoxW(nullptr, text, u"GamePattern", MB_OK);

  WNDCLASSW wc = {};
  wc.lpfnWndProc = PatternProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = u"GamePattern";
  if (!RegisterClassW(&wc)) return 1;
  HWND hwnd = CreateWindowExW(0, u"GamePattern", u"GamePattern", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
