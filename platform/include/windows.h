// The handheld's core system interface, as the platform layer provides it.
#pragma once

#include "vt/types.h"
#include "vt/runtime.h"
#include "vt/memory.h"
#include "vt/files.h"
#include "vt/window.h"
#include "vt/gdi.h"
#include "vt/registry.h"
#include "vt/module.h"
#include "vt/process.h"
#include "vt/sound.h"
// The platform's own extensions, for the code that was written against them
// through this header; new code includes <vt/ext.h> where it uses them.
#include "vt/ext.h"
