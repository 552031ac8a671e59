add_executable(plugin_bench plugin/block_loop_bench.cpp)
target_link_libraries(plugin_bench PRIVATE tev_plugin benchmark::benchmark)

add_executable(idle_bench plugin/idle_bench.cpp)
target_link_libraries(idle_bench PRIVATE tev_plugin benchmark::benchmark)
