# Benchmarks of the colour family. Paths are relative to bench/.
add_executable(colour_bench colour/colour_bench.cpp)
target_link_libraries(colour_bench PRIVATE tev_dsp benchmark::benchmark benchmark::benchmark_main)
