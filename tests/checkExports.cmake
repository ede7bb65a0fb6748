# Lists the module's defined dynamic symbols and fails unless they are exactly the version exports.
execute_process(COMMAND nm -D --defined-only -C ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX REPLACE "[^\n]* [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")
list(SORT names)
set(expected
  "nQZTOVK100::compareVersion(tZRVersion const&, tZRVersion const&, int&, char const*)"
  "nQZTOVK100::getCurrentVersion(int&)"
  "nQZTOVK100::getOldestCompatibleVersion(int&)")
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "unexpected exports:\n${symbols}")
endif()
message(STATUS "exports: ${names}")
