// The scene of the end-to-end runs of Quarrin: a resource file made with the
// writer (a background, a sprite of three frames, a sound), opened through
// the resource manager, and an animation view with three sprites running
// scripts over the background (moves, frames, a flip, a hide, a callback that
// plays the sound).
#pragma once

#include <windows.h>

#include <string>

#include <quarrin/anim_dib.h>
#include <quarrin/anim_view.h>
#include <quarrin/audio_lib.h>
#include <quarrin/res_mgr.h>

namespace e2e {

// X1R5G5B5 colours of the pictures.
constexpr WORD kBackLeft = 0x8000 | (10 << 10) | (10 << 5) | 10;
constexpr WORD kBackRight = 0x8000 | (0 << 10) | (4 << 5) | 16;
constexpr WORD kWhite = 0xFFFF;
constexpr WORD kFrame[3] = {0xFC00, 0x83E0, 0x801F};  // red, green, blue

// Directory indexes of the file.
constexpr UINT kBackground = 0, kFirstFrame = 1, kSound = 4;
// Resource ids: key 0, bitmap or sound records named directly.
constexpr UINT DibId(UINT index) { return 0x00820000u | index; }
constexpr UINT SoundId(UINT index) { return 0x00850000u | index; }

// Writes the resource file to path (host form). FALSE with error on failure.
bool WriteResourceFile(const std::string& path, std::string* error);

// A host path in the handheld's form (backslashes).
std::u16string HandheldPath(const std::string& hostPath);

class Scene {
 public:
  // window: where sounds and the view belong (NULL for the screen).
  explicit Scene(HWND window);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Opens the file and builds the view on dc (the window's or the screen's).
  bool Open(const std::u16string& path, HDC dc, std::string* error);
  // Starts the three scripts.
  void Start();
  void Service() { view->Service(); }
  void Paint(HDC dc) {
    if (view) view->Paint(dc);
  }
  bool Animating() const { return view && view->GetAnimatingCount() != 0; }
  int SoundsPlayed() const { return sounds; }

  // The colour the screen shows at view point (x, y), t ms after Start
  // (exact for times away from the steps; final for t >= 1000).
  static WORD Expected(int x, int y, DWORD t);

 private:
  static void* ResProc(void* data, CDrawObj* obj, int load, UINT* id);
  static void PlaySoundCallback(CAnimObj* obj, UINT a, UINT b);

  HWND window;
  CAudioLib audio;
  CResMgr mgr;
  CAnimView* view = nullptr;
  CDibData* background = nullptr;
  CAnimDib* mover = nullptr;    // walks right with its frames, then plays the sound
  CAnimDib* spinner = nullptr;  // mirrored, steps its frames in place
  CAnimDib* blinker = nullptr;  // shown, then hidden after 300 ms
  int sounds = 0;
};

}  // namespace e2e
