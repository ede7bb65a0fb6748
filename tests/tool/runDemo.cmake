# Runs `qzhost demo` and compares what it prints with the expected table.
#   cmake -DQZHOST=... -DMODULE=... -DEXPECTED=demo.txt [-DUPDATE=1] -P runDemo.cmake
execute_process(COMMAND ${QZHOST} --module ${MODULE} demo OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(actual "${out}--- stderr\n${err}--- exit code ${rc}\n")
include(${CMAKE_CURRENT_LIST_DIR}/compareGolden.cmake)
qz_compare_golden("${actual}" ${EXPECTED} "qzhost demo")
