# Small helpers shared by every area's CMakeLists.txt.

# Precompiled standard headers for a target (the heavy, stable part of most translation units).
function(brenlo_pch target)
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <map> <unordered_map> <memory> <mutex> <thread> <functional>
    <algorithm> <cstdint> <cstring> <cstdio> <cstdarg>)
endfunction()

# One test executable per area: brenlo_tests(<name> SOURCES a.cpp b.cpp LIBS lib1 lib2); every test program
# links the test-support library. Tests that need more than the process itself carry CTest labels, so
# that `ctest -LE 'display|process|server'` runs the fast rest alone:
#   LABELS l...               labels of every test of the program ("display" for a Qt program)
#   DISPLAY|PROCESS|SERVER p... GoogleTest patterns ("Suite.*") of the tests that draw windows (offscreen),
#                             start another program, or start a server; each test in at most one of them
function(brenlo_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;DISPLAY;PROCESS;SERVER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brenlo_test_support GTest::gtest GTest::gtest_main pthread)
  brenlo_pch(${name})
  set(grouped "")
  foreach(kind DISPLAY PROCESS SERVER REST)
    string(TOLOWER ${kind} group)
    set(labels ${T_LABELS})
    if(kind STREQUAL "REST")
      set(filter "")
      if(grouped)
        list(JOIN grouped ":" filter)
        set(filter TEST_FILTER "-${filter}")
      endif()
    elseif(T_${kind})
      list(APPEND labels ${group})
      list(JOIN T_${kind} ":" filter)
      set(filter TEST_FILTER "${filter}")
      list(APPEND grouped ${T_${kind}})
    else()
      continue()
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${filter} TEST_LIST ${name}_${group}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    # Labels are a list, which the discovery's properties cannot carry: set on the discovered names,
    # read after the discovery's own file.
    if(labels)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_${group}_labels.cmake)
      file(WRITE ${file} "if(${name}_${group})\n  set_tests_properties(\${${name}_${group}} PROPERTIES LABELS \"${labels}\")\nendif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
    endif()
  endforeach()
endfunction()

# One fuzz target per parser: brenlo_fuzz(<name> SOURCES a.cpp LIBS lib1 SEEDS <folder> [RUNS n]). The
# source defines LLVMFuzzerTestOneInput. With BRENLO_FUZZ (clang) it links libFuzzer and everything is built
# with the address and undefined-behaviour sanitizers; otherwise it links our own driver. Either way the
# test suite runs it over its seeds and a short, fixed number of further inputs (test "fuzz.<name>", label
# "fuzz"); scripts/fuzz <name> runs it for as long as asked.
function(brenlo_fuzz name)
  cmake_parse_arguments(F "" "SEEDS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 1000)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} brenlo_test_support pthread)
  if(BRENLO_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE brenlo_fuzz_driver)
  endif()
  # libFuzzer adds what it finds to the first folder: a scratch folder in the build, never the seeds.
  set(found ${CMAKE_BINARY_DIR}/fuzz-found/${name})
  file(MAKE_DIRECTORY ${found})
  # A run is counted in inputs, never in time; one input may take up to five minutes on a loaded machine
  # under the sanitizers before it counts as a hang. Leaks fail the run (system libraries' own in the
  # suppressions file).
  add_test(NAME fuzz.${name} COMMAND ${name} -runs=${F_RUNS} -seed=1 -max_len=65536 -timeout=300
           ${found} ${F_SEEDS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/sanitizers/lsan.supp")
  set_property(GLOBAL APPEND PROPERTY BRENLO_FUZZ_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY BRENLO_FUZZ_LINES "${name} ${F_SEEDS}")
endfunction()
