# The Tev Suite app's command line.
tev_add_test(suite_tests suite/suite_options_test.cpp)
target_link_libraries(suite_tests PRIVATE tev_suite_options)
