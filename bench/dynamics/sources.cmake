# Benchmarks of the dynamics family. Paths are relative to bench/.
add_executable(dynamics_bench dynamics/equaliser_bench.cpp dynamics/models_bench.cpp)
target_link_libraries(dynamics_bench PRIVATE tev_dsp benchmark::benchmark benchmark::benchmark_main)
