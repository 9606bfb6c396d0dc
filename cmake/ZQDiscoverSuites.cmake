# Run by zq_discover_suites after each build of a GoogleTest program: lists its tests and writes one
# CTest entry per test suite, named after the suite, which runs that suite's tests in one process.
#   -D TEST_EXECUTABLE=<program> -D TESTS_FILE=<file to write> -D TEST_ENVIRONMENT=<a|b|...>
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
endif()

string(REPLACE "|" ";" environment "${TEST_ENVIRONMENT}")
set(entries "")
# Suite lines start in the first column and end with a dot, before an optional "# TypeParam = ...";
# test lines are indented. (Semicolons and brackets, which no name holds, would upset the lines' list.)
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  string(APPEND entries
         "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
endforeach()
file(WRITE "${TESTS_FILE}" "${entries}")
