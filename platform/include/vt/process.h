#pragma once

#include "vt/types.h"
