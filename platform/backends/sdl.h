// The host window backend (SDL2): what the rest of the layer may ask of it
// beyond the backend contract.
#pragma once

#include <windows.h>

namespace vt {

// Brings the host window that shows hwnd to the front (another instance asked
// for it). Does nothing when the host window backend does not run.
void SdlRaiseWindow(HWND hwnd);

}  // namespace vt
