# The include rule as a test: games keep to the public headers (a break fails),
# and the rest of the tree is reported when it reaches into another folder's
# private files (see scripts/check-includes.sh).
find_program(VT_BASH bash)
if(VT_BASH)
  add_test(NAME include_rule
    COMMAND ${VT_BASH} ${CMAKE_SOURCE_DIR}/scripts/check-includes.sh --build ${CMAKE_BINARY_DIR})
  set_tests_properties(include_rule PROPERTIES LABELS layout TIMEOUT 60)
endif()
