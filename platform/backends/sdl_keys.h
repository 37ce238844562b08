// The host keyboard as the device's keys: host keys give their natural
// virtual keys; a few keys that nothing in the games uses press the device
// buttons A, B, C and Start.
#pragma once

#include <vt/types.h>

namespace vt {

// The virtual key of a host key (an SDL scancode and the keycode the layout
// gives it); 0 for keys the device does not have. Letters, digits and
// punctuation follow the keyboard layout, the other keys their position.
VT_API UINT HostKeyToVk(int scancode, int keycode);

}  // namespace vt
