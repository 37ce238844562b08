// The help page "Gantrell.HTM".
#pragma once

#include <string>

namespace gantrell_content {

std::string RulesPage();

}  // namespace gantrell_content
