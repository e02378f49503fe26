# qv_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [PREFIX <text>])
#
# Declares one GoogleTest executable and registers its cases with CTest. Test
# binaries find their fixtures through QV_TEST_DATA_DIR, the source folder of
# the test.
#
# PREFIX goes before every case name in CTest (velin68.Janela.Abre), so that
# one program's cases are found by its name (ctest -R velin68).
#
# With BUILD_TESTING off the executable is still declared, so that the
# properties a folder sets on it keep working, but it is left out of the
# build and out of CTest, and GoogleTest is not needed.
include(GoogleTest)

function(qv_add_test)
  cmake_parse_arguments(ARG "" "NAME;PREFIX" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_TESTING)
    add_executable(${ARG_NAME} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${ARG_PREFIX}")
endfunction()

# Where the installation keeps the demo company, and the same place seen from
# the programs' directory (in68 demo looks there first).
set(QV_INSTALL_DEMODIR ${CMAKE_INSTALL_DATADIR}/corvena/demo)
file(RELATIVE_PATH QV_DEMO_DESDE_BINDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_DEMODIR})
