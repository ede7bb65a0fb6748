# Runs `qzhost run` on one task file and compares what it prints and its exit code with the
# expected file. Origins in status texts end in " line N)" so that edits elsewhere do not matter.
#   cmake -DQZHOST=... -DMODULE=... -DTASK=name.json -DEXPECTED=name.expected -DWORKDIR=dir
#         [-DFORMAT=json] [-DUPDATE=1] -P runGolden.cmake
if(NOT FORMAT)
  set(FORMAT json)
endif()
execute_process(
  COMMAND ${QZHOST} --module ${MODULE} run ${TASK} --format ${FORMAT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
set(actual "${out}--- stderr\n${err}--- exit code ${rc}\n")
string(REGEX REPLACE " line [0-9]+\\)" " line N)" actual "${actual}")
include(${CMAKE_CURRENT_LIST_DIR}/compareGolden.cmake)
qz_compare_golden("${actual}" ${EXPECTED} "qzhost run ${TASK}")
