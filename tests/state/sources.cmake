# State blob, presets and the cabinet impulse import.
tev_add_test(state_tests state/state_test.cpp state/file_actions_test.cpp)
target_link_libraries(state_tests PRIVATE tev_plugin)
