// The help page "Olsmere.HTM".
#pragma once

#include <string>

namespace olsmere_content {

std::string RulesPage();

}  // namespace olsmere_content
