// Telbor: the title, scene and element framework. This header brings in the
// library's building blocks.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/ptr_array.h>
#include <telbor/connector.h>
#include <telbor/buffer.h>
#include <telbor/list.h>
#include <telbor/tree.h>
#include <telbor/data_store.h>
#include <telbor/messages.h>
#include <telbor/telbor_heap.h>
#include <telbor/message_queue.h>
#include <telbor/search_path.h>
#include <telbor/moniker.h>
#include <telbor/res_key.h>
#include <telbor/handlers.h>
#include <telbor/audio_handler.h>
#include <telbor/accelerators.h>
#include <telbor/scene_window.h>
#include <telbor/title.h>
#include <telbor/scene.h>
#include <telbor/element.h>
#include <telbor/cursor.h>
#include <telbor/carry.h>
#include <telbor/button.h>
#include <telbor/dialog.h>
#include <telbor/window_element.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/input_control.h>
