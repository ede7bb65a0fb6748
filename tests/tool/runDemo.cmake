# Runs `qzhost demo` and compares what it prints with the expected table.
#   cmake -DQZHOST=... -DMODULE=... -DEXPECTED=demo.txt [-DUPDATE=1] -P runDemo.cmake
execute_process(COMMAND ${QZHOST} --module ${MODULE} demo OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(actual "${out}--- stderr\n${err}--- exit code ${rc}\n")
if(UPDATE)
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "qzhost demo differs from ${EXPECTED}\n--- expected\n${expected}\n--- actual\n${actual}")
endif()
