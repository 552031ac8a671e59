# Editor, look, panel drawing and the equalisers' spectrum view.
tev_add_test(gui_tests
    gui/look_test.cpp
    gui/panel_layout_test.cpp
    gui/panel_drawing_test.cpp
    gui/resting_editor_test.cpp
    gui/editor_test.cpp
    gui/spectrum_view_test.cpp
)
target_link_libraries(gui_tests PRIVATE tev_plugin)
