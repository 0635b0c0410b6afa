# Common warnings and the helpers that add test targets.

# The warnings preset adds -Wshadow to every target (and -Wconversion to the
# rooms of core/ that pass it, core/CMakeLists.txt).
function(brindavel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<BOOL:${BRINDAVEL_STRICT_WARNINGS}>:-Wshadow>)
endfunction()

# brindavel_add_gtest(NAME SOURCES a.cpp ... [LIBS x ...])
function(brindavel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT TARGET GTest::gtest_main)
    # No GoogleTest is packaged for the cross toolchain: built from the
    # sources Debian's libgtest-dev ships.
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  elseif(NOT TARGET GTest::gtest_main)
    find_package(GTest REQUIRED)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  brindavel_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE brindavel_core GTest::gtest_main ${ARG_LIBS})
  include(GoogleTest)
  # Listed when the tests run, not when they are built: under wine a
  # listing at build time would start it once for every target.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()

# brindavel_add_qtest(NAME SOURCES a.cpp ... [LIBS x ...])
# Qt Test targets run offscreen so they need no display.
function(brindavel_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(${name} ${ARG_SOURCES})
  brindavel_warnings(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
