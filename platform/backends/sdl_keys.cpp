#include <vt/testing.h>

#include <SDL.h>
#include <gx.h>
#include <windows.h>

namespace vt {

namespace {

struct ScanKey {
  SDL_Scancode scan;
  UINT vk;
};

// Keys by position.
const ScanKey kScanKeys[] = {
    // The device buttons: keys no game binds and the edit field does not use,
    // so letters, digits and the games' keys stay what they are.
    {SDL_SCANCODE_KP_1, VK_GX_A},
    {SDL_SCANCODE_INSERT, VK_GX_A},
    {SDL_SCANCODE_KP_2, VK_GX_B},
    {SDL_SCANCODE_PAGEUP, VK_GX_B},
    {SDL_SCANCODE_KP_3, VK_GX_C},
    {SDL_SCANCODE_PAGEDOWN, VK_GX_C},
    {SDL_SCANCODE_KP_ENTER, VK_GX_START},
    {SDL_SCANCODE_TAB, VK_GX_START},

    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9},
};

struct CharKey {
  SDL_Keycode key;
  UINT vk;
};

// Punctuation by the character the layout puts on the key.
const CharKey kCharKeys[] = {
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},      {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD},    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4},    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

}  // namespace

bool HostKeyAsksHelp(int scancode) { return scancode == SDL_SCANCODE_F1; }

UINT HostKeyToVk(int scancode, int keycode) {
  if (HostKeyAsksHelp(scancode)) return 0;  // no key of the device: help is asked for
  for (const ScanKey& k : kScanKeys)
    if (k.scan == scancode) return k.vk;
  if (scancode >= SDL_SCANCODE_F2 && scancode <= SDL_SCANCODE_F12)
    return static_cast<UINT>(VK_F2 + (scancode - SDL_SCANCODE_F2));
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<UINT>('A' + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return static_cast<UINT>(keycode);
  for (const CharKey& k : kCharKeys)
    if (k.key == keycode) return k.vk;
  // A layout whose letter keys give other characters: the key's position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return static_cast<UINT>('A' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return static_cast<UINT>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

}  // namespace vt
