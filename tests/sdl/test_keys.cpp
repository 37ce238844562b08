// The host keyboard as the device's keys: the table of the README.
#include <gtest/gtest.h>

#include <SDL.h>
#include <gx.h>
#include <windows.h>

#include <vt/testing.h>

namespace {

TEST(HostKeys, TheReadmesKeyTable) {
  struct Case {
    const char* name;
    SDL_Scancode scan;
    SDL_Keycode key;
    UINT vk;
  };
  const Case cases[] = {
      // The device buttons.
      {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, VK_GX_A},
      {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, VK_GX_A},
      {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, VK_GX_B},
      {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_GX_B},
      {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, VK_GX_C},
      {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_GX_C},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_GX_START},
      {"tab", SDL_SCANCODE_TAB, SDLK_TAB, VK_GX_START},
      // Keys that are their own.
      {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
      {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
      {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
      {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
      {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
      {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
      {"home", SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME},
      {"end", SDL_SCANCODE_END, SDLK_END, VK_END},
      {"pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, VK_PAUSE},
      {"F1 asks for help instead", SDL_SCANCODE_F1, SDLK_F1, 0},
      {"F2", SDL_SCANCODE_F2, SDLK_F2, VK_F2},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F12},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, VK_MULTIPLY},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD},
      {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT},
      {"letter", SDL_SCANCODE_Q, SDLK_q, 'Q'},
      {"digit", SDL_SCANCODE_7, SDLK_7, '7'},
      // Letters follow the layout; a layout without latin letters, the position.
      {"layout letter", SDL_SCANCODE_Q, SDLK_a, 'A'},
      {"other script", SDL_SCANCODE_W, 0x0446, 'W'},
      {"no such key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vt::HostKeyToVk(c.scan, c.key), c.vk);
  }
  // F1 alone asks for help.
  for (int scan = 0; scan < SDL_NUM_SCANCODES; ++scan)
    EXPECT_EQ(vt::HostKeyAsksHelp(scan), scan == SDL_SCANCODE_F1) << scan;
  // The device buttons are none of the modifiers that accelerators look at.
  for (UINT vk : {VK_GX_A, VK_GX_B, VK_GX_C, VK_GX_START})
    for (UINT modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_NE(vk, modifier);
}

}  // namespace
