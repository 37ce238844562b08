// What the clock tells the rest of the layer.
#pragma once

namespace vt {

// TRUE while a tick source stands in for the real clock (the headless
// backend's virtual clock, or a test's).
bool ClockIsVirtual();

}  // namespace vt
