// The library's own window and scene messages. Their numbers are part of the
// interface between the library and the games.
#pragma once

#include <windows.h>

enum : UINT {
  LWM_FREELIBRARY = 0xC00,     // frame window: wParam the module of a scene library no scene uses any more
  LWM_FREEAUDIO = 0xC01,       // queue B: wParam the sound id; lParam 1 frees two references
  LWM_OPENSCENE = 0xC02,       // frame window: wParam the CMoniker*, lParam the param
  LWM_ENDDIALOG = 0xC03,       // queue A: lParam the dialog
  LWM_PAUSE = 0xC04,           // pause broadcast: wParam TRUE pause / FALSE resume, lParam the pause count
  LWM_TIMETICK = 0xC05,        // time broadcast: wParam the scene clock in ms
  LWM_ELEMENTCOMMAND = 0xC06,  // queue A: wParam the element id, lParam the element
  LWM_CTRLSHIFTALT_V = 0xC07,  // frame window
  LWM_AUDIOSTART = 0xC08,      // queue B: wParam the sound id, lParam the CAudioNotify*
  LWM_AUDIOEND = 0xC09,        // queue B: wParam the sound id, lParam the CAudioNotify*
  LWM_CAPTURE = 0xC0A,         // capture change: wParam 1 set / 0 released; to clients lParam the element or 0
  LWM_CANCELLED = 0xC0B,       // a cancelled queue entry; ignored
  LWM_SCENE_FIRST = 0x1400,    // the games' own messages start here
};
