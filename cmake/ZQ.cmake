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
  zq_compile_in_batches(${target})
endfunction()

# zq_compile_in_batches(<target>)
# The target's sources are compiled ZQ_BATCH_SIZE to a batch: the system, Boost and framework headers
# and the inline code they bring, most of a translation unit's cost, are then compiled once a batch. A
# batch names its sources by their path relative to itself, so a clone in another folder writes the same
# batches and ccache (see the top CMakeLists.txt) gives it the objects built here. A source with
# definitions of its own (the build's paths) is compiled alone. The batches are made once the folder's
# CMakeLists.txt has run, from the sources the target has then.
function(zq_compile_in_batches target)
  if(ZQ_UNITY_BUILD)
    # A deferred call reads its arguments when it runs: the target's name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zq_write_batches [[${target}]])")
  endif()
endfunction()

function(zq_write_batches target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  get_target_property(sources ${target} SOURCES)
  set(members "")
  set(batches "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(NOT path MATCHES "\\.cpp$" OR definitions)
      continue()
    endif()
    list(APPEND members ${path})
    list(LENGTH members count)
    if(count EQUAL ZQ_BATCH_SIZE)
      zq_write_batch(${folder} batches ${members})
      set(members "")
    endif()
  endforeach()
  if(members)
    zq_write_batch(${folder} batches ${members})
  endif()
  target_sources(${target} PRIVATE ${batches})
  # A batch is one included file after another, where GCC takes file-local types for types of a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

# Writes the next batch of folder, of the given sources, and adds it to the list named by list_name.
function(zq_write_batch folder list_name)
  list(LENGTH ${list_name} index)
  set(batch ${folder}/batch_${index}.cpp)
  set(content "// Made by the build: sources compiled as one (see zq_compile_in_batches).\n")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${folder} ${source})
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
  list(APPEND ${list_name} ${batch})
  set(${list_name} ${${list_name}} PARENT_SCOPE)
endfunction()

# Sanitizer options of every test run; a ThreadSanitizer report fails the test.
set(ZQ_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# zq_add_test(<target> <libs>...)
# One GoogleTest program per library: every .cpp of the calling tests/ folder.
function(zq_add_test target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  add_executable(${target} ${sources} ${support}/TestProcess.cpp)
  zq_use_build_paths(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  zq_compile_in_batches(${target})
  # CTest starts each test in a process of its own, thousands a run: a position-dependent program skips
  # the loader's millions of relative relocations and the pages they dirty, a third of a start under
  # AddressSanitizer. (ThreadSanitizer needs position-independent programs.)
  if(ZQ_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  # Shared test helpers are included as "support/...".
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zq_discover_suites(${target})
  set_property(GLOBAL APPEND PROPERTY ZQ_TEST_PROGRAMS ${target})
endfunction()

# zq_use_build_paths(<target>)
# The checkout's and the build's paths (tests/support/BuildPaths.h) for the program: one source holds
# them all, so no other compile line carries a path, and that source stays out of the batches.
function(zq_use_build_paths target)
  set(source ${PROJECT_SOURCE_DIR}/tests/support/BuildPaths.cpp)
  target_sources(${target} PRIVATE ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The database tests' peer exists only where those tests are built.
  set(peer $<$<TARGET_EXISTS:zq_database_peer>:$<TARGET_FILE:zq_database_peer>>)
  set_property(SOURCE ${source} PROPERTY COMPILE_DEFINITIONS
               ZQ_TEST_DATA_PATH="${PROJECT_SOURCE_DIR}/tests/data"
               ZQ_SOURCE_DATA_PATH="${PROJECT_SOURCE_DIR}/data/ZOF2.data"
               ZQ_FACTORY_BANKS_PATH="${PROJECT_SOURCE_DIR}/tools/factory-presets/banks"
               ZQ_BUILD_DATA_PATH="${ZOF2_BUILD_DATA_FILES_DIR}"
               ZQ_PLUGIN_LIBRARY_PATH="$<TARGET_FILE:ZOF2>"
               ZQ_CLAP_BUNDLE_PATH="${ZOF2_CLAP_BUNDLE}"
               ZQ_VST3_BUNDLE_PATH="${ZOF2_VST3_BUNDLE}"
               ZQ_VST2_PLUGIN_PATH="${ZOF2_VST2_PLUGIN}"
               ZQ_HOST_PATH="$<TARGET_FILE:zof2-host>"
               ZQ_DATABASE_PEER_PATH="${peer}")
endfunction()

# zq_discover_suites(<target>)
# One CTest entry per GoogleTest suite of the program, listed after each build of it. A process per
# suite rather than per test: under the sanitizers a start costs about a second, and a run has some
# 3,000 tests in about 550 suites. A program not built yet shows as one failing entry.
function(zq_discover_suites target)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  # A list would split the command's argument: the variables go over with "|" between them.
  string(REPLACE ";" "|" environment "${ZQ_SANITIZER_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D TESTS_FILE=${tests_file}
            -D TEST_ENVIRONMENT=${environment} -P ${PROJECT_SOURCE_DIR}/cmake/ZQDiscoverSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS [==[${tests_file}]==])\n  include([==[${tests_file}]==])\n"
       "else()\n  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# zq_add_views_test(<target> <libs>...)
# A test program of the views libraries: the views are tried in the editor as the formats open it, on the
# views test product and its gallery (tests/support/ViewsTestProduct.h), which shows the tests' own table
# and the preset views (the formats register their classes, the gallery does so itself).
function(zq_add_views_test target)
  zq_add_test(${target} ${ARGN} zq_gui_agg zq_gui_presets zof2_effect)
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  target_sources(${target} PRIVATE ${support}/EditorFixture.cpp ${support}/ViewsTestProduct.cpp
                 ${support}/TestTableControl.cpp)
endfunction()

# zq_add_x11_editor_test(<target> <test> SOURCES <files>... LIBRARIES <libs>... [INCLUDES <dirs>...]
#                        [SCREEN <width>x<height>x<depth>])
# A format's editor in real X11 windows (tests/support/X11EditorPicture.h): one test entry that runs
# inside its own virtual X server when Xvfb is there, its screen large enough for the product's editor at
# a GUI scale of 1.5 unless given; without a display the tests skip and say why.
# Each test links the built plug-in and the build's editor folders into a data folder of its own.
function(zq_add_x11_editor_test target test)
  cmake_parse_arguments(ARG "" "SCREEN" "SOURCES;LIBRARIES;INCLUDES" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1600x1200x24)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestProcess.cpp)
  zq_use_build_paths(${target})
  zq_compile_in_batches(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} PkgConfig::ZQ_TEST_XCB GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/host
                                               ${ARG_INCLUDES})
  add_dependencies(${target} ZOF2 zof2-host)
  find_program(XVFB Xvfb)
  if(XVFB)
    add_test(NAME ${test} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/own-display ${ARG_SCREEN} $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${test} COMMAND ${target})
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${ZQ_SANITIZER_ENVIRONMENT}")
endfunction()
