# vt_add_game(<Name> [SOURCES <files...>] [CONTENT <files...>] [SCRIPT <file>] [EXPECT <file>]
#             [DISPLAY <WxHxBITS>] [LIBS <libs...>] [OWN_MAIN])
#
# One game folder, one line: called from the folder's CMakeLists.txt, it makes
#   <Name>           the program, in the bin folder, linked against gamekit,
#                    Telbor, Quarrin and the platform, exporting its own
#                    symbols (CreateScene among them) so that the title's
#                    moniker finds CreateScene in the program itself;
#   <Name>_content   the game's data: when the folder has a content/ folder,
#                    its *.cpp files make a generator (on the resource writer)
#                    that the build runs as
#                      <generator> <bin folder> <the game's content folder>
#                    to write the game's .kvd and .LVL files beside the
#                    program. CONTENT names the files it writes (they are then
#                    known to the build as its products). The program depends
#                    on it: building <Name> alone gives a program ready to run;
#   <Name>_e2e       a ctest labelled e2e and <Name>: the program on the
#                    headless backend with the script e2e/script.txt of the
#                    folder (or SCRIPT), in a fresh working folder with a fresh
#                    registry file; it passes
#                    when the program exits with status 0, the script had no
#                    bad line, and every line of e2e/expect.txt (or EXPECT)
#                    appears in the trace, in that order (ticks left out);
#   <Name>_includes  a ctest: scripts/check-includes.sh on the folder (only
#                    the public headers of gamekit, Telbor, Quarrin and the
#                    platform's system headers);
#   <Name>_scenes    when the folder has scenes/: an object library of the
#                    game's scenes and pieces, which the program is built
#                    from and which the game's tests link (its include
#                    directory is scenes/).
#
# The folder's layout (games/<name>/):
#   *.cpp *.h            the program: its title (GameTitleDef); main is
#                        gamekit's (gamekit_main), unless OWN_MAIN says the
#                        folder's sources have their own
#   scenes/*.cpp *.h     the game's scenes and pieces
#   content/*.cpp        the content generator; any other file there (level
#                        maps, lists of ids) is its input
#   e2e/script.txt       the headless script of the end-to-end test
#   e2e/expect.txt       trace lines the run must show, one a line ('#' starts
#                        a comment)
# SOURCES replaces the *.cpp files of the folder (scenes/ stays the object
# library). Shared content
# (files every game binds) comes from targets listed in the global property
# VT_SHARED_CONTENT; every game's content is built after them.

set(VT_GAME_RUN ${CMAKE_CURRENT_LIST_DIR}/VantorelGameRun.cmake)
find_program(VT_BASH bash)

function(vt_add_game name)
  cmake_parse_arguments(G "OWN_MAIN" "SCRIPT;EXPECT;DISPLAY" "SOURCES;CONTENT;LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  # The scenes and pieces, shared by the program and the game's tests.
  file(GLOB scene_sources CONFIGURE_DEPENDS ${dir}/scenes/*.cpp)
  if(scene_sources)
    add_library(${name}_scenes OBJECT ${scene_sources})
    target_include_directories(${name}_scenes PUBLIC ${dir}/scenes)
    target_link_libraries(${name}_scenes PUBLIC gamekit Telbor Quarrin vtplatform ${G_LIBS})
  endif()

  # The program.
  if(NOT G_SOURCES)
    file(GLOB G_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(NOT G_SOURCES AND NOT scene_sources)
    message(FATAL_ERROR "vt_add_game(${name}): no sources in ${dir} or ${dir}/scenes")
  endif()
  add_executable(${name} ${G_SOURCES})
  target_include_directories(${name} PRIVATE ${dir})
  target_link_libraries(${name} PRIVATE gamekit Telbor Quarrin vtplatform ${G_LIBS})
  if(NOT G_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gamekit_main)
  endif()
  if(scene_sources)
    target_link_libraries(${name} PRIVATE ${name}_scenes)
  endif()
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)

  # The content.
  file(GLOB generator_sources CONFIGURE_DEPENDS ${dir}/content/*.cpp)
  if(generator_sources)
    if(NOT TARGET kvdwriter)
      message(FATAL_ERROR "vt_add_game(${name}): the content generator needs the resource writer (content/writer)")
    endif()
    # every file under content/ (level grids in subfolders too) is an input
    file(GLOB_RECURSE generator_inputs CONFIGURE_DEPENDS ${dir}/content/*)
    list(REMOVE_ITEM generator_inputs ${generator_sources})
    set(generator ${name}_content_generator)
    add_executable(${generator} ${generator_sources})
    target_link_libraries(${generator} PRIVATE kvdwriter)
    if(TARGET vtcontent)
      # the framework's records for the game's own files
      target_link_libraries(${generator} PRIVATE vtcontent)
    endif()
    # A build tool, not a program of the pack: kept out of the bin folder.
    set_target_properties(${generator} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    set(products)
    foreach(file ${G_CONTENT})
      list(APPEND products ${VT_BIN_DIR}/${file})
    endforeach()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_content.stamp)
    add_custom_command(OUTPUT ${stamp}
      BYPRODUCTS ${products}
      COMMAND ${generator} ${VT_BIN_DIR} ${dir}/content
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${generator} ${generator_inputs}
      COMMENT "Writing the content of ${name}")
    add_custom_target(${name}_content ALL DEPENDS ${stamp})
  else()
    add_custom_target(${name}_content)
  endif()
  get_property(shared GLOBAL PROPERTY VT_SHARED_CONTENT)
  if(shared)
    add_dependencies(${name}_content ${shared})
  endif()
  add_dependencies(${name} ${name}_content)

  # The end-to-end run.
  if(NOT G_SCRIPT)
    set(G_SCRIPT ${dir}/e2e/script.txt)
  endif()
  if(NOT G_EXPECT)
    set(G_EXPECT ${dir}/e2e/expect.txt)
  endif()
  foreach(file ${G_SCRIPT} ${G_EXPECT})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "vt_add_game(${name}): ${file} is missing (every game has an end-to-end run)")
    endif()
  endforeach()
  add_test(NAME ${name}_e2e
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DSCRIPT=${G_SCRIPT} -DEXPECT=${G_EXPECT}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}_e2e -DDISPLAY=${G_DISPLAY} -P ${VT_GAME_RUN})
  # Its fixture lets a test of its shots (the README's pictures) run after it.
  set_tests_properties(${name}_e2e PROPERTIES LABELS "e2e;${name}" TIMEOUT 120 FIXTURES_SETUP ${name}_e2e)

  # What the game includes.
  if(VT_BASH)
    add_test(NAME ${name}_includes
      COMMAND ${VT_BASH} ${CMAKE_SOURCE_DIR}/scripts/check-includes.sh --game ${dir} --build ${CMAKE_BINARY_DIR})
    set_tests_properties(${name}_includes PROPERTIES LABELS layout TIMEOUT 60)
  endif()
endfunction()
