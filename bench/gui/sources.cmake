# Paint cost of the editor.
add_executable(gui_bench gui/paint_bench.cpp)
target_link_libraries(gui_bench PRIVATE tev_plugin benchmark::benchmark benchmark::benchmark_main)
