// Telbor: the title, scene and element framework. This header brings in the
// library's building blocks.
#pragma once

#include "telbor_base.h"
#include "ptr_array.h"
#include "connector.h"
#include "buffer.h"
#include "list.h"
#include "tree.h"
#include "data_store.h"
