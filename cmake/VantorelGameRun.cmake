# A game's end-to-end run (cmake -P): the program on the headless backend with
# a script, in a fresh working folder with a fresh registry file.
#   -DPROGRAM=<program> -DSCRIPT=<script> -DEXPECT=<trace lines> -DWORK=<folder>
#   [-DDISPLAY=<WxHxBITS>]
# It fails when the program does not exit with status 0 within a minute, when
# the platform reports a bad or unreadable script, or when a line of EXPECT is
# not in the trace after the lines before it (ticks are left out of the
# comparison; a line of EXPECT that begins with '#' is a comment).
# Screenshots the script asks for by a relative name land in WORK. A file
# registry.reg beside the script is the run's first registry file (a fixed
# "Random" seed, say); otherwise the registry starts empty.
foreach(var PROGRAM SCRIPT EXPECT WORK)
  if(NOT ${var})
    message(FATAL_ERROR "VantorelGameRun: -D${var}=... is missing")
  endif()
  get_filename_component(${var} "${${var}}" ABSOLUTE)
endforeach()

if(NOT EXISTS ${SCRIPT})
  message(FATAL_ERROR "the script ${SCRIPT} is missing")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
if(EXISTS ${script_dir}/registry.reg)
  file(COPY ${script_dir}/registry.reg DESTINATION ${WORK})
endif()
set(trace ${WORK}/trace.txt)
set(env VANTOREL_BACKEND=headless VANTOREL_SCRIPT=${SCRIPT} VANTOREL_TRACE=${trace}
        VANTOREL_REGISTRY=${WORK}/registry.reg)
if(DISPLAY)
  list(APPEND env VANTOREL_DISPLAY=${DISPLAY})
else()
  list(APPEND env --unset=VANTOREL_DISPLAY)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=VANTOREL_INSTANCE_DIR --unset=VANTOREL_SCALE ${env} ${PROGRAM}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(out)
  message("${out}")
endif()
if(err)
  message("${err}")
endif()

set(trace_text "")
if(EXISTS ${trace})
  file(READ ${trace} trace_text)
endif()
macro(fail why)
  message("the trace (${trace}):\n${trace_text}")
  message(FATAL_ERROR "${why}")
endmacro()

if(NOT status STREQUAL "0")
  fail("${PROGRAM} ended with status '${status}' (0 expected)")
endif()
if(err MATCHES "vantorel:[^\n]*script")
  fail("the script ${SCRIPT} was not read cleanly (see above)")
endif()

# Each expected line is looked for after the one found before it, in the
# trace without its ticks, as one text (a long trace stays quick to search).
string(REGEX REPLACE "\n[0-9]+ " "\n" rest "\n${trace_text}\n")
string(LENGTH "${trace_text}" size)
file(STRINGS ${EXPECT} wanted)
foreach(want IN LISTS wanted)
  string(STRIP "${want}" want)
  if(want STREQUAL "" OR want MATCHES "^#")
    continue()
  endif()
  string(FIND "${rest}" "\n${want}\n" found)
  if(found EQUAL -1)
    fail("the trace lacks \"${want}\" (in the order of ${EXPECT})")
  endif()
  string(LENGTH "\n${want}" skip)
  math(EXPR found "${found} + ${skip}")
  string(SUBSTRING "${rest}" ${found} -1 rest)
endforeach()
message(STATUS "${PROGRAM}: status 0, a trace of ${size} bytes, every expected line found")
