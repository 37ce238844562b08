// The demonstration title on the SDL2 backend under a virtual X server.
#include <gtest/gtest.h>
