# Runs qzhost with the command lines a user tries first and compares what each prints and its
# exit code with command_line.expected. Versions and paths are replaced by V and M.
#   cmake -DQZHOST=... -DMODULE=... -DEXPECTED=command_line.expected -DWORKDIR=dir [-DUPDATE=1]
#         -P runCommandLine.cmake
set(actual "")
# Each case: its arguments separated by "|", then "<" and a file for standard input (or none).
set(cases
  "--module|${MODULE}|--version"
  "--help"
  "--module|${MODULE}"
  "frob"
  "--frob|version"
  "run|-|--format|csv|--module|${MODULE}<device_only.json"
  "run|-|--module|${MODULE}<bad_malformed.json")
foreach(case ${cases})
  set(input /dev/null)
  if(case MATCHES "^(.*)<(.*)$")
    set(case "${CMAKE_MATCH_1}")
    set(input "${CMAKE_MATCH_2}")
  endif()
  string(REPLACE "|" ";" arguments "${case}")
  execute_process(COMMAND ${QZHOST} ${arguments} WORKING_DIRECTORY ${WORKDIR} INPUT_FILE ${input}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(REPLACE "${MODULE}" "M" shown "${arguments}")
  string(REPLACE ";" " " shown "${shown}")
  string(APPEND actual "=== qzhost ${shown} < ${input}\n${out}--- stderr\n${err}--- exit code ${rc}\n")
endforeach()
string(REPLACE "${MODULE}" "M" actual "${actual}")
string(REGEX REPLACE "Usage: [^ ]*qzhost" "Usage: qzhost" actual "${actual}")
string(REGEX REPLACE "qzhost [0-9]+\\.[0-9]+\\.[0-9]+\n" "qzhost V\n" actual "${actual}")
string(REGEX REPLACE "version: +0x[0-9A-F]+ [^\n]*" "version: V" actual "${actual}")
include(${CMAKE_CURRENT_LIST_DIR}/compareGolden.cmake)
qz_compare_golden("${actual}" ${EXPECTED} "qzhost's command lines")
