// The rules page "Dravolet.HTM", which the title opens when help is asked for.
#pragma once

#include <string>

namespace dravolet_content {

// Plain HTML: the goal, keys and stylus, hazards, the time limit, giving up,
// points and lives, the levels.
std::string RulesPage();

}  // namespace dravolet_content
