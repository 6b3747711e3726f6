# The -IMPORT switch on its own, over a session of the common library, with
# nepeek's own routine for a tree error.
add_executable(nepeek_import_switch_tests
  ${CMAKE_CURRENT_LIST_DIR}/import_switch_test.cpp
  ${PROJECT_SOURCE_DIR}/nepeek/sym_error.cpp
)
target_link_libraries(nepeek_import_switch_tests PRIVATE nepeek_import_names GTest::gtest_main)
gtest_discover_tests(nepeek_import_switch_tests)

# Import names files written by -impmake and read back, through whole runs.
add_executable(nepeek_import_file_tests ${CMAKE_CURRENT_LIST_DIR}/import_file_test.cpp)
target_link_libraries(nepeek_import_file_tests PRIVATE nepeek_test_support GTest::gtest_main)
gtest_discover_tests(nepeek_import_file_tests)
