# Benchmarks of the instrument family. Paths are relative to bench/.
add_executable(instrument_bench instrument/instrument_bench.cpp)
target_link_libraries(instrument_bench PRIVATE tev_dsp benchmark::benchmark benchmark::benchmark_main)
