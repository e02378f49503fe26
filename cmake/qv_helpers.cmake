# qv_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
#
# Declares one GoogleTest executable and registers its cases with CTest. Test
# binaries find their fixtures through QV_TEST_DATA_DIR, the source folder of
# the test.
include(GoogleTest)

function(qv_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
