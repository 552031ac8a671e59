# Paint cost of the editor and the spectrum view. The allocation watch of the real-time tests
# counts what one paint allocates.
add_executable(gui_bench gui/paint_bench.cpp ${PROJECT_SOURCE_DIR}/tests/reliability/realtime_watch.cpp)
target_link_libraries(gui_bench PRIVATE tev_plugin benchmark::benchmark benchmark::benchmark_main ${CMAKE_DL_LIBS})
