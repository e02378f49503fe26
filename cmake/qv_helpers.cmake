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
  target_compile_definitions(${ARG_NAME} PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QV_CLUSTER_PG_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/cluster_pg.sh")
  target_compile_options(${ARG_NAME} PRIVATE -Wno-shadow)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${ARG_PREFIX}")
endfunction()

# The throwaway PostgreSQL cluster the tests over the shared store use: one
# per build tree (its directory named after the tree), started by a ctest
# fixture before the first such test and stopped after the last.
string(MD5 QV_ARVORE_MD5 "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${QV_ARVORE_MD5}" 0 12 QV_ARVORE_MD5)
set(QV_CLUSTER_PG_DIR "/tmp/qvpg-${QV_ARVORE_MD5}")

# Runs the tests of a test program (made by qv_add_test) a second time over
# PostgreSQL, under the names pg.<test>: the program's own tests, with the
# registry naming a database of the test cluster (tests/support/banco_test_util.h).
#
#   qv_add_test_postgres(<target> [FILTER <gtest filter>])
#
# FILTER (a --gtest_filter pattern) keeps the second run to the tests that
# read a company's data, where a program also holds others.
function(qv_add_test_postgres TARGET)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(filtro)
  if(ARG_FILTER)
    set(filtro TEST_FILTER "${ARG_FILTER}")
  endif()
  get_property(definido GLOBAL PROPERTY QV_CLUSTER_PG_DEFINIDO)
  if(NOT definido)
    set_property(GLOBAL PROPERTY QV_CLUSTER_PG_DEFINIDO TRUE)
    add_test(NAME cluster_pg_inicia
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/cluster_pg.sh start ${QV_CLUSTER_PG_DIR})
    add_test(NAME cluster_pg_para
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/cluster_pg.sh stop ${QV_CLUSTER_PG_DIR})
    set_tests_properties(cluster_pg_inicia PROPERTIES FIXTURES_SETUP cluster_pg)
    set_tests_properties(cluster_pg_para PROPERTIES FIXTURES_CLEANUP cluster_pg)
  endif()
  gtest_discover_tests(${TARGET} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "pg." ${filtro}
    PROPERTIES ENVIRONMENT "QV_TESTE_PG_DIR=${QV_CLUSTER_PG_DIR}" FIXTURES_REQUIRED cluster_pg)
endfunction()

# Where the installation keeps the demo company, and the same place seen from
# the programs' directory (in68 demo looks there first).
set(QV_INSTALL_DEMODIR ${CMAKE_INSTALL_DATADIR}/corvena/demo)
file(RELATIVE_PATH QV_DEMO_DESDE_BINDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_DEMODIR})
