// The help page "Merrivane.HTM".
#pragma once

#include <string>

namespace merrivane_content {

std::string RulesPage();

}  // namespace merrivane_content
