// The shell library: full screen and the input panel.
#pragma once

#include <windows.h>
