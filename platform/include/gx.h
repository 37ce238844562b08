// The game library: display properties, frame buffer, buttons.
#pragma once

#include <windows.h>
