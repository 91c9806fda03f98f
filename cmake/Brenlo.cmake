# Small helpers shared by every area's CMakeLists.txt.

# Precompiled standard headers for a target (the heavy, stable part of most translation units).
function(brenlo_pch target)
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <map> <unordered_map> <memory> <mutex> <thread> <functional>
    <algorithm> <cstdint> <cstring> <cstdio> <cstdarg>)
endfunction()

# One test executable per area: brenlo_tests(<name> SOURCES a.cpp b.cpp LIBS lib1 lib2); every test program
# links the test-support library.
function(brenlo_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brenlo_test_support GTest::gtest GTest::gtest_main pthread)
  brenlo_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
