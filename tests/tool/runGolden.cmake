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
if(UPDATE)
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected file ${EXPECTED}; this run gave:\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "qzhost run ${TASK} differs from ${EXPECTED}\n--- expected\n${expected}\n--- actual\n${actual}")
endif()
