# The data folder the build puts beside the plug-in bundles, and in it the data files folder ("Data"),
# where the editor finds its "Scripts", "Images" and "Fonts".
set(ZOF2_BUILD_DATA_DIR ${CMAKE_BINARY_DIR}/plugins/ZOF2.data)
set(ZOF2_BUILD_DATA_FILES_DIR ${ZOF2_BUILD_DATA_DIR}/Data)

# zq_add_library(<target> [PUBLIC <deps>...] [PRIVATE <deps>...])
# One static library per src/ folder: every .cpp of the calling folder.
# Headers are included relative to src/ ("foundation/ZQ_Log.h").
function(zq_add_library target)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# Sanitizer options of every test run; a ThreadSanitizer report fails the test.
set(ZQ_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# zq_add_test(<target> <libs>...)
# One GoogleTest program per library: every .cpp of the calling tests/ folder.
function(zq_add_test target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  add_executable(${target} ${sources} ${support}/DebugLogOn.cpp ${support}/TestDataDir.cpp)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  # Shared test helpers are included as "support/...".
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Only this one source holds the checkout's path (see support/TestDataDir.h).
  set_property(SOURCE ${support}/TestDataDir.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS ZQ_TEST_DATA_PATH="${PROJECT_SOURCE_DIR}/tests/data"
                        ZQ_BUILD_DATA_PATH="${ZOF2_BUILD_DATA_FILES_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ZQ_SANITIZER_ENVIRONMENT}")
endfunction()
