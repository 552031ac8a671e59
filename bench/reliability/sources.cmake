# Cost of a decaying tail against live input: no denormal slowdown.
add_executable(reliability_bench reliability/denormal_bench.cpp)
target_link_libraries(reliability_bench PRIVATE tev_plugin benchmark::benchmark benchmark::benchmark_main)
