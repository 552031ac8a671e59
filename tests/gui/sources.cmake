# Editor, look, panel drawing and the equalisers' spectrum view.
tev_add_test(gui_tests
    gui/look_test.cpp
    gui/panel_layout_test.cpp
    gui/panel_drawing_test.cpp
    gui/resting_editor_test.cpp
    gui/editor_test.cpp
    gui/spectrum_view_test.cpp
    gui/preset_bar_test.cpp
)
target_link_libraries(gui_tests PRIVATE tev_plugin)

# The preset bar in a real window, driven through JUCE's event loop; it needs an X display,
# which xvfb-run (Debian's xvfb, from tools/deps.sh) gives it.
add_executable(gui_window_tests gui/preset_bar_window_test.cpp)
target_link_libraries(gui_window_tests PRIVATE tev_plugin GTest::gtest)
target_compile_options(gui_window_tests PRIVATE -Wall -Wextra)
find_program(TEV_XVFB_RUN xvfb-run)
if(TEV_XVFB_RUN)
    add_test(NAME preset_bar_window COMMAND ${TEV_XVFB_RUN} -a -s "-screen 0 1400x900x24" $<TARGET_FILE:gui_window_tests>)
endif()
