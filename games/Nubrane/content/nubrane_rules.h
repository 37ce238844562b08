// The rules page, "Nubrane.HTM".
#pragma once

#include <string>

namespace nubrane_content {

// Plain HTML: walking, spraying, the gauges, the pickups, the cooler,
// points, lives and difficulty.
std::string RulesPage();

}  // namespace nubrane_content
