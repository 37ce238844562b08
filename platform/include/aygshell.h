// The shell library: full screen and the input panel. It is built into the
// platform: LoadLibraryW("aygshell.dll") answers it and GetProcAddressW finds
// "SHFullScreen" and "SHSipPreference" in it.
#pragma once

#include <windows.h>

// SHFullScreen states; a call combines one choice for each part of the shell.
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// Input panel wishes for SHSipPreference.
typedef enum tagSIPSTATE {
  SIP_UP = 0,
  SIP_DOWN = 1,
  SIP_FORCEDOWN = 2,
  SIP_UNCHANGED = 3,
  SIP_INPUTDIALOG = 4,
} SIPSTATE;

// Records the requested state of the shell bar, input-panel button and start
// icon (traced "shell fullscreen 0x2A"); TRUE.
VT_API BOOL SHFullScreen(HWND window, DWORD state);
// Records the wish for the input panel (traced "shell sip up" or "shell sip
// down"); TRUE, or FALSE with ERROR_INVALID_PARAMETER for an unknown state.
VT_API BOOL SHSipPreference(HWND window, SIPSTATE state);
