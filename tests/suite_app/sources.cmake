# tev-suite: its menu, command line and settings in-process, and the built application in a real
# window under Xvfb.
tev_add_test(suite_app_tests
    suite_app/model_menu_test.cpp
    suite_app/command_line_test.cpp
    suite_app/suite_settings_test.cpp
    suite_app/audio_host_test.cpp
)
target_link_libraries(suite_app_tests PRIVATE tev_suite_app_core)

add_test(NAME suite_app_window
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/suite_window_test.sh $<TARGET_FILE:tev-suite> ${CMAKE_CURRENT_BINARY_DIR}/suite_app_window)
set_tests_properties(suite_app_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
